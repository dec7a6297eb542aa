#include "pc_scan.h"

#include "interview/relay/pc_relay_pairing_info.h"
#include "utils/exceptions.h"

namespace vq {

QString pcScanAcceptName(PcScanAccept accept)
{
    return accept == PcScanAccept::interviewOnly ? QStringLiteral("PcScanAccept.interviewOnly")
                                                 : QStringLiteral("PcScanAccept.interviewAndWrittenTest");
}

QString pcScanRejectionName(PcScanRejection rejection)
{
    return rejection == PcScanRejection::notDesktopCode ? QStringLiteral("PcScanRejection.notDesktopCode")
                                                        : QStringLiteral("PcScanRejection.writtenTestNotAccepted");
}

QString pcConnectFailureActionName(PcConnectFailureAction action)
{
    return action == PcConnectFailureAction::rescan ? QStringLiteral("PcConnectFailureAction.rescan")
                                                    : QStringLiteral("PcConnectFailureAction.manualEntry");
}

QString InterviewRelayScanResult::toString() const
{
    return QStringLiteral("InterviewRelayScanResult(") + host + QLatin1Char(':') + QString::number(port) + QLatin1Char(')');
}

QString PcScanResult::toString() const
{
    return std::visit([](const auto &value) { return value.toString(); }, m_value);
}

size_t qHash(const InterviewRelayScanResult &result, size_t seed) noexcept
{
    return qHashMulti(seed, result.host, result.port);
}

size_t qHash(const WrittenTestPairingScanResult &result, size_t seed) noexcept
{
    return qHash(result.pairingAddress, seed);
}

size_t qHash(const PcScanResult &result, size_t seed) noexcept
{
    if (const auto *interview = result.interview()) {
        return qHashMulti(seed, 1, *interview);
    }
    return qHashMulti(seed, 2, *result.writtenTest());
}

PcScanClassification classifyPcScan(const QString &text, PcScanAccept accept)
{
    const QString trimmed = text.trimmed();
    std::optional<PcRelayPairingInfo> writtenTest;
    try {
        writtenTest = PcRelayPairingInfo::parseSecureWrittenTest(trimmed);
    } catch (const FormatException &) {
        // Not a written-test pairing.
    }
    if (writtenTest) {
        if (accept == PcScanAccept::interviewOnly) {
            return {std::nullopt, PcScanRejection::writtenTestNotAccepted};
        }
        return {PcScanResult(WrittenTestPairingScanResult{writtenTest->pairingAddress()}), std::nullopt};
    }
    // A URI that the strict parser refused is never retried as an interview address.
    if (trimmed.contains(QStringLiteral("://"))) {
        return {std::nullopt, PcScanRejection::notDesktopCode};
    }
    try {
        const PcRelayPairingInfo info = PcRelayPairingInfo::parse(trimmed);
        if (info.protocolVersion == 2) {
            return {std::nullopt, PcScanRejection::notDesktopCode};
        }
        return {PcScanResult(InterviewRelayScanResult{info.host, info.port}), std::nullopt};
    } catch (const FormatException &) {
        return {std::nullopt, PcScanRejection::notDesktopCode};
    }
}

} // namespace vq
