#pragma once

// The phone's connect sheets and scanner answered by a test script.

#include "pc_relay/connect/pc_connect_sheets.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QStringList>

#include <optional>

namespace vq::test {

// The connect flow's sheets and scanner as the test answers them; every call is recorded.
class ScriptedPcConnect final : public PcConnectPresenter
{
public:
    struct Call {
        QString what;
        PcScanAccept accept = PcScanAccept::interviewOnly;
        std::optional<QString> last;
    };
    QList<Call> calls;
    QList<std::optional<PcScanResult>> scans;
    QList<std::optional<PcScanResult>> entries;
    QList<std::optional<PcConnectFailureAction>> failureAnswers;
    QStringList failureAddresses;
    QList<std::optional<QString>> accounts;

    QCoro::Task<std::optional<PcScanResult>> showPcConnectScanner(PcScanAccept accept, std::optional<QString> last) override
    {
        calls.append({QStringLiteral("scanner"), accept, last});
        co_return scans.isEmpty() ? std::nullopt : scans.takeFirst();
    }
    QCoro::Task<std::optional<PcScanResult>> showPcAddressEntry(PcScanAccept accept, std::optional<QString> last) override
    {
        calls.append({QStringLiteral("entry"), accept, last});
        co_return entries.isEmpty() ? std::nullopt : entries.takeFirst();
    }
    QCoro::Task<std::optional<PcConnectFailureAction>> showPcConnectFailureSheet(QString address) override
    {
        calls.append({QStringLiteral("failure"), PcScanAccept::interviewOnly, address});
        failureAddresses.append(address);
        co_return failureAnswers.isEmpty() ? std::nullopt : failureAnswers.takeFirst();
    }
    QCoro::Task<void> showDesktopAppNotInstalledSheet(std::optional<QString> account) override
    {
        calls.append({QStringLiteral("download")});
        accounts.append(account);
        co_return;
    }
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const Call &call : calls) {
            out.append(call.what);
        }
        return out;
    }
};

} // namespace vq::test
