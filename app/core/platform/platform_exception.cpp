#include "platform_exception.h"

namespace vq {

PlatformException::PlatformException(QString code, std::optional<QString> message, QVariant details)
    : Exception(message.value_or(QString()))
    , m_code(std::move(code))
    , m_platformMessage(std::move(message))
    , m_details(std::move(details))
{ }

QString PlatformException::toString() const
{
    const QString details = m_details.isValid() ? m_details.toString() : QStringLiteral("null");
    return QStringLiteral("PlatformException(%1, %2, %3)").arg(m_code, m_platformMessage.value_or(QStringLiteral("null")), details);
}

MissingPluginException::MissingPluginException(const QString &method, const QString &channel)
    : Exception(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel))
{ }

QString MissingPluginException::toString() const
{
    return QStringLiteral("MissingPluginException(") + message() + QLatin1Char(')');
}

QString platformMessageOrText(const std::exception_ptr &error)
{
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (const PlatformException &e) {
        if (e.platformMessage() && !e.platformMessage()->isEmpty()) {
            return *e.platformMessage();
        }
    } catch (...) {
    }
    return exceptionText(error);
}

} // namespace vq
