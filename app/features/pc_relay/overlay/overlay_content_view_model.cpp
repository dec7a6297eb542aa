#include "overlay_content_view_model.h"

#include "copilot/screens/copilot_session_presenter.h"
#include "platform/platform_exception.h"
#include "utils/detached_task.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace vq {

namespace {

const QString kOverlayTitle = QStringLiteral("砺言 · 悬浮窗");

[[noreturn]] void wrongOverlayValue(const QString &key)
{
    throw PlatformException(QStringLiteral("invalid_argument"), QStringLiteral("Overlay value of the wrong type: ") + key);
}

// The value of `key`, or none when missing or null; the wrong type fails the call.
std::optional<qint64> overlayInteger(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const int type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt && type != QMetaType::ULongLong) {
        wrongOverlayValue(key);
    }
    return value.toLongLong();
}

std::optional<QString> overlayText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QString) {
        wrongOverlayValue(key);
    }
    return value.toString();
}

std::optional<bool> overlayBool(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::Bool) {
        wrongOverlayValue(key);
    }
    return value.toBool();
}

std::optional<double> overlayNumber(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong) {
        wrongOverlayValue(key);
    }
    return value.toDouble();
}

} // namespace

OverlayContentViewModel::OverlayContentViewModel(channels::BinaryMessenger &messenger, QObject *parent)
    : QObject(parent)
    , m_channel(messenger, QString::fromLatin1(channelName))
{
}

OverlayContentViewModel::~OverlayContentViewModel() = default;

void OverlayContentViewModel::start()
{
    m_channel.setMethodCallHandler([this](const QString &method, const QVariant &arguments) {
        return handleCall(method, arguments);
    });
    startDetached(m_channel.invokeMethod(QStringLiteral("overlayReady")), "overlay ready");
}

void OverlayContentViewModel::startDragging()
{
    startDetached(m_channel.invokeMethod(QStringLiteral("startDragging")), "overlay drag");
}

bool OverlayContentViewModel::showsPosition() const
{
    return m_content && m_content->index >= 0 && m_content->total >= 1;
}

QString OverlayContentViewModel::positionText() const
{
    return showsPosition() ? QString::number(m_content->index + 1) + QLatin1Char('/') + QString::number(m_content->total)
                           : QString();
}

QString OverlayContentViewModel::title() const
{
    return showsPosition() ? oneLine(m_content->question) : kOverlayTitle;
}

QString OverlayContentViewModel::oneLine(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(whiteSpace, QStringLiteral(" ")).trimmed();
}

QVariant OverlayContentViewModel::handleCall(const QString &method, const QVariant &arguments)
{
    if (method == QLatin1String("setContent")) {
        if (arguments.typeId() != QMetaType::QVariantMap) {
            applyContent(std::nullopt);
            return {};
        }
        const QVariantMap map = arguments.toMap();
        OverlayContent content;
        content.index = int(overlayInteger(map, QStringLiteral("index")).value_or(-1));
        content.total = int(overlayInteger(map, QStringLiteral("total")).value_or(0));
        content.question = overlayText(map, QStringLiteral("question")).value_or(QString());
        content.answer = overlayText(map, QStringLiteral("answer")).value_or(QString());
        content.isLive = overlayBool(map, QStringLiteral("isLive")).value_or(false);
        applyContent(content);
        return {};
    }
    if (method == QLatin1String("scrollBy")) {
        double dy = 0;
        if (arguments.isValid() && !arguments.isNull()) {
            if (arguments.typeId() != QMetaType::QVariantMap) {
                wrongOverlayValue(QStringLiteral("arguments"));
            }
            dy = overlayNumber(arguments.toMap(), QStringLiteral("dy")).value_or(0);
        }
        if (dy != 0 && m_attached) {
            Q_EMIT scrollByRequested(dy);
        }
        return {};
    }
    return {};
}

void OverlayContentViewModel::applyContent(std::optional<OverlayContent> content)
{
    if (!m_attached) {
        return;
    }
    const bool indexChanged = content && content->index != m_lastAppliedIndex;
    m_lastAppliedIndex = content ? content->index : -2;
    m_content = std::move(content);
    Q_EMIT contentChanged();
    if (indexChanged) {
        Q_EMIT scrollToTopRequested();
    }
}

QString OverlayContentViewModel::answerMarkdown() const
{
    return answerMarkdownForDisplay(answer());
}

} // namespace vq
