#include "written_test_types.h"

namespace vq {

QString toText(WrittenTestPairingStatus status)
{
    switch (status) {
    case WrittenTestPairingStatus::idle:
        return QStringLiteral("WrittenTestPairingStatus.idle");
    case WrittenTestPairingStatus::connecting:
        return QStringLiteral("WrittenTestPairingStatus.connecting");
    case WrittenTestPairingStatus::connected:
        return QStringLiteral("WrittenTestPairingStatus.connected");
    case WrittenTestPairingStatus::failed:
        return QStringLiteral("WrittenTestPairingStatus.failed");
    }
    return {};
}

QString toText(WrittenTestScreenshotRequestFailure failure)
{
    switch (failure) {
    case WrittenTestScreenshotRequestFailure::timeout:
        return QStringLiteral("WrittenTestScreenshotRequestFailure.timeout");
    case WrittenTestScreenshotRequestFailure::disconnected:
        return QStringLiteral("WrittenTestScreenshotRequestFailure.disconnected");
    case WrittenTestScreenshotRequestFailure::sendFailed:
        return QStringLiteral("WrittenTestScreenshotRequestFailure.sendFailed");
    }
    return {};
}

WrittenTestScreenshotRequestException::WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure failure,
                                                                             std::optional<QString> code,
                                                                             std::optional<QString> message,
                                                                             std::optional<QString> cause)
    : Exception(message.value_or(toText(failure)))
    , m_failure(failure)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_cause(std::move(cause))
{
}

QString WrittenTestScreenshotRequestException::toString() const
{
    QString out = QStringLiteral("WrittenTestScreenshotRequestException(") + toText(m_failure);
    if (m_code) {
        out += QStringLiteral(", code=") + *m_code;
    }
    if (m_message) {
        out += QStringLiteral(", message=") + *m_message;
    }
    if (m_cause) {
        out += QStringLiteral(", ") + *m_cause;
    }
    return out + QLatin1Char(')');
}

PcRelayPairingException::PcRelayPairingException(QString code, QString message)
    : Exception(std::move(message))
    , m_code(std::move(code))
{
}

QString PcRelayPairingException::toString() const
{
    return QStringLiteral("PcRelayPairingException(") + m_code + QStringLiteral("): ") + message();
}

} // namespace vq
