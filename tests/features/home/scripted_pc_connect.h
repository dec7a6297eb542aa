#pragma once

// The phone's connect sheets and scanner answered by a test script, and Home on a phone over them.

#include "home_test_rig.h"
#include "recording_notifications.h"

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

// Home on a phone with the scripted connect flow (and the scripted session coordinator unless the
// test sets `home.copilot.makeCoordinator` before `ready`).
struct PhoneScanHome {
    HomeRig home;
    ScriptedPcConnect *pcConnect = nullptr;
    RecordingNotifications notifications;

    HomeScreenState &ready(HomeInterviewMode mode = HomeInterviewMode::automatic)
    {
        home.copilot.phone = true;
        HomeInterviewControllerDependencies deps;
        deps.users = &home.users;
        deps.handoff = &home.handoff;
        deps.pointsChanged = &home.pointsChanged;
        deps.prefs = &home.prefs;
        deps.desktop = false;
        deps.preferences = &home.copilot.preferences;
        auto controller = std::make_unique<HomeInterviewController>(
            [this] {
                home.copilot.create();
                return std::move(home.copilot.vm);
            },
            home.copilot.analytics, deps);
        HomeScreenState::Services services{home.navigator, home.copilot.analytics, &home.paywall};
        services.chinese = [] { return true; };
        services.notifications = &notifications;
        home.state = std::make_unique<HomeScreenState>(services, std::move(controller), nullptr);
        auto presenter = std::make_unique<ScriptedPcConnect>();
        pcConnect = presenter.get();
        home.state->setPcConnect(std::move(presenter));
        HomeScreenState &s = *home.state;
        const bool settled = QTest::qWaitFor([&s, this] {
            HomeInterviewController &c = s.controller();
            // A coordinator the test gives the copilot is there from the start; the scripted one
            // only once the copilot made it.
            return c.restored() && !c.copilot().load().running() && c.copilot().resumesLoaded() && c.balanceKnown()
                   && (home.copilot.makeCoordinator || home.copilot.coordinator != nullptr);
        });
        if (!settled) {
            qWarning("PhoneScanHome: Home did not settle; the test's checks will say what is missing");
        }
        s.controller().selectMode(mode);
        return s;
    }
};


} // namespace vq::test
