#include "display_format.h"

#include <QHash>

namespace vq {

QString formatPoints(qint64 value)
{
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) {
        out += QLatin1Char('-');
    }
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype remaining = digits.size() - i;
        if (i > 0 && remaining % 3 == 0) {
            out += QLatin1Char(',');
        }
        out += digits.at(i);
    }
    return out;
}

QString maskAccountPhone(const QString &phone)
{
    QString text = phone;
    if (text.startsWith(QLatin1String("+86"))) {
        text.remove(0, 3);
    }
    QString digits;
    for (const QChar c : std::as_const(text)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits.size() < 7) {
        return QStringLiteral("****");
    }
    return digits.left(3) + QStringLiteral("****") + digits.right(4);
}

QString analysisTierLabel(const QString &label, const QString &id, const std::optional<QString> &fallbackLabel)
{
    QString trimmed = label.trimmed();
    if (!trimmed.isEmpty()) {
        return trimmed;
    }
    if (fallbackLabel && !fallbackLabel->trimmed().isEmpty()) {
        return fallbackLabel->trimmed();
    }
    static const QHash<QString, QString> names{
        {QStringLiteral("free"), QStringLiteral("免费")},
        {QStringLiteral("general"), QStringLiteral("普通")},
        {QStringLiteral("good"), QStringLiteral("好")},
        {QStringLiteral("best"), QStringLiteral("最好")},
    };
    return names.value(id, id);
}

} // namespace vq
