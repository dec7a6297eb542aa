#pragma once

#include "utils/exceptions.h"

#include <QString>

#include <optional>

namespace vq {

enum class WrittenTestPairingStatus { idle, connecting, connected, failed };
// "WrittenTestPairingStatus.idle" …
QString toText(WrittenTestPairingStatus status);

// Why a screenshot request failed: the PC acknowledged nothing in time (`timeout`), the connection
// ended (`disconnected`), or the PC reported an error for it (`sendFailed`).
enum class WrittenTestScreenshotRequestFailure { timeout, disconnected, sendFailed };
// "WrittenTestScreenshotRequestFailure.timeout" …
QString toText(WrittenTestScreenshotRequestFailure failure);

class WrittenTestScreenshotRequestException : public Exception
{
public:
    explicit WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure failure,
                                                   std::optional<QString> code = std::nullopt,
                                                   std::optional<QString> message = std::nullopt,
                                                   std::optional<QString> cause = std::nullopt);

    [[nodiscard]] WrittenTestScreenshotRequestFailure failure() const { return m_failure; }
    [[nodiscard]] const std::optional<QString> &code() const { return m_code; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_message; }
    // The text form of what ended the request, when something did.
    [[nodiscard]] const std::optional<QString> &cause() const { return m_cause; }
    // "WrittenTestScreenshotRequestException(<failure>[, code=…][, message=…][, <cause>])".
    [[nodiscard]] QString toString() const override;

private:
    WrittenTestScreenshotRequestFailure m_failure;
    std::optional<QString> m_code;
    std::optional<QString> m_message;
    std::optional<QString> m_cause;
};

// The PC refused the pairing, or the phone's own checks did: the code names why ("pairing_expired",
// "authentication_failed", "protocol_mismatch", "secure_pairing_required", …). Its texts never
// hold the pairing token.
class PcRelayPairingException : public Exception
{
public:
    PcRelayPairingException(QString code, QString message);
    [[nodiscard]] const QString &code() const { return m_code; }
    // "PcRelayPairingException(<code>): <message>".
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
};

} // namespace vq
