#include "captcha_message.h"

#include "utils/exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

namespace vq {

namespace {

const QString kCancelled = QStringLiteral("User cancelled captcha");

// Any JSON value from its text (QJsonDocument alone takes only objects and arrays).
QJsonValue decodeJson(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        throw FormatException(QStringLiteral("Captcha message is not JSON"));
    }
    return document.array().first();
}

QString requireText(const QJsonObject &message, const QString &key)
{
    const QJsonValue value = message.value(key);
    if (!value.isString()) {
        throw FormatException(QStringLiteral("Captcha message \"") + key + QStringLiteral("\" must be a text"));
    }
    return value.toString();
}

// The text form of any JSON value, as the error callback shows an error code.
QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong) {
            return QString::number(value.toInteger());
        }
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("null");
}

bool retIs(const QJsonValue &ret, int expected)
{
    return ret.isDouble() && ret.toDouble() == expected;
}

} // namespace

CaptchaPageReport readCaptchaMessage(const QString &text)
{
    try {
        const QJsonValue decoded = decodeJson(text);
        if (!decoded.isObject()) {
            throw FormatException(QStringLiteral("Captcha message is not a JSON object"));
        }
        const QJsonObject message = decoded.toObject();
        const QJsonValue ret = message.value(QStringLiteral("ret"));
        if (retIs(ret, 0)) {
            QString ticket = requireText(message, QStringLiteral("ticket"));
            QString randstr = requireText(message, QStringLiteral("randstr"));
            return CaptchaPassed { std::move(ticket), std::move(randstr) };
        }
        if (retIs(ret, 4)) {
            return CaptchaFailed { kCancelled };
        }
        return CaptchaFailed { textOf(message.value(QStringLiteral("errorCode"))) };
    } catch (const Exception &error) {
        return CaptchaFailed { error.toString() };
    }
}

QString captchaPageForLanguage(QString html, const QString &languageCode)
{
    if (languageCode != QLatin1String("en")) {
        return html;
    }
    static const QString marker = QStringLiteral("const sdkOptions = {");
    const qsizetype at = html.indexOf(marker);
    if (at < 0) {
        return html;
    }
    html.insert(at + marker.size(), QStringLiteral("\n") + QString(10, QLatin1Char(' ')) + QStringLiteral("userLanguage: 'en',"));
    return html;
}

} // namespace vq
