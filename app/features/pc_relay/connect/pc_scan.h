#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

namespace vq {

// Which codes a scan or a typed address may be: the home card's "扫码连接电脑" takes interview
// relay addresses only, the header's scan both kinds.
enum class PcScanAccept { interviewOnly, interviewAndWrittenTest };

// Why a text was not taken.
enum class PcScanRejection {
    // No PC code of this system at all.
    notDesktopCode,
    // A valid written-test pairing where only interview relay addresses count.
    writtenTestNotAccepted,
};

// What the user chose on the sheet shown after the phone could not reach the PC.
enum class PcConnectFailureAction { rescan, manualEntry };

// Printed as the type's name, "." and the value's name.
QString pcScanAcceptName(PcScanAccept accept);
QString pcScanRejectionName(PcScanRejection rejection);
QString pcConnectFailureActionName(PcConnectFailureAction action);

// An interview relay address: the PC's dotted IPv4 address and its port (1–65535).
struct InterviewRelayScanResult {
    QString host;
    int port = 0;

    // "InterviewRelayScanResult(host:port)"
    [[nodiscard]] QString toString() const;
    friend bool operator==(const InterviewRelayScanResult &, const InterviewRelayScanResult &) = default;
};

// A written-test pairing: the canonical pairing URI, which carries the one-time pairing token.
struct WrittenTestPairingScanResult {
    QString pairingAddress;

    // Never the address: it holds the token, and text forms end up in logs.
    [[nodiscard]] QString toString() const { return QStringLiteral("WrittenTestPairingScanResult(<redacted>)"); }
    friend bool operator==(const WrittenTestPairingScanResult &, const WrittenTestPairingScanResult &) = default;
};

// What a scanned or typed PC code turned out to be. Immutable value; handed around in QVariants
// (a sheet's or the scanner page's result).
class PcScanResult
{
public:
    PcScanResult(InterviewRelayScanResult interview) : m_value(std::move(interview)) {} // NOLINT(google-explicit-constructor)
    PcScanResult(WrittenTestPairingScanResult writtenTest) : m_value(std::move(writtenTest)) {} // NOLINT(google-explicit-constructor)
    PcScanResult() = default;

    [[nodiscard]] const InterviewRelayScanResult *interview() const { return std::get_if<InterviewRelayScanResult>(&m_value); }
    [[nodiscard]] const WrittenTestPairingScanResult *writtenTest() const
    {
        return std::get_if<WrittenTestPairingScanResult>(&m_value);
    }
    [[nodiscard]] QString toString() const;

    friend bool operator==(const PcScanResult &, const PcScanResult &) = default;

private:
    std::variant<InterviewRelayScanResult, WrittenTestPairingScanResult> m_value;
};

size_t qHash(const InterviewRelayScanResult &result, size_t seed = 0) noexcept;
size_t qHash(const WrittenTestPairingScanResult &result, size_t seed = 0) noexcept;
size_t qHash(const PcScanResult &result, size_t seed = 0) noexcept;

// Exactly one of the two is set.
struct PcScanClassification {
    std::optional<PcScanResult> result;
    std::optional<PcScanRejection> rejection;
};

// What `text` (scanned or typed) is, for a caller that takes `accept`. Pure. Only the pairing
// parsers' format errors turn into rejections; anything else they raise propagates.
PcScanClassification classifyPcScan(const QString &text, PcScanAccept accept);

} // namespace vq

Q_DECLARE_METATYPE(vq::PcScanResult)
