#pragma once

// Home as its route builds it, over the fake cloud's demo account (1200 points, two resumes): the
// real controller, copilot, repositories and session coordinator, the app's real capture client on
// channels whose host side the test scripts (every permission granted unless it says otherwise).

#include "home_route_services.h"
#include "home_test_rig.h"

#include "channel_test_support.h"
#include "fake_cloud_interview.h"
#include "scripted_capture_host.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model.h"
#include "home/home_routes.h"
#include "home/view_models/home_screen_state.h"

#include "navigation/route_definition.h"
#include "navigation/route_page.h"
#include "platform/host_messenger.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"

#include <QTest>

#include <memory>

namespace vq::test {

struct HomeOnCloud {
    HomeOnCloud()
    {
        capture.grant(true, true);
        setHostMessenger(&channels.app());
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        addHomeRouteServices(registry, home);
        // Signed in as a login leaves it: the analytics identity is the account's own, so the
        // account's records keep one key before and after the profile is read.
        distinctId = home.cloud.area<FakeUserCloud>().account(home.userId)->analyticsDistinctId;
        registry.get<AnalyticsIdentityService>().setAnalyticsDistinctId(distinctId);
    }
    ~HomeOnCloud()
    {
        navigator.pageOpen.release();
        if (state) {
            state->dispose();
        }
        page.reset();
        // A session's capture still stopping lets go of the host's events before the channels go.
        (void)QTest::qWaitFor([this] { return !capture.listening(); }, 5000);
        setHostMessenger(nullptr);
    }
    HomeOnCloud(const HomeOnCloud &) = delete;
    HomeOnCloud &operator=(const HomeOnCloud &) = delete;

    // The suffix of the demo account's own preference keys: "account:" + its analytics distinct
    // id, in unpadded base64url.
    [[nodiscard]] QString accountKey() const
    {
        return QString::fromLatin1(QStringLiteral("account:").append(distinctId).toUtf8().toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }
    PreferencesStore &store() { return registry.get<PreferencesStore>(); }
    FakeInterviewCloud &interview() { return home.cloud.area<FakeInterviewCloud>(); }
    // How many calls of `method` the host has had.
    [[nodiscard]] int hostCalls(const std::string &method) const
    {
        int count = 0;
        for (const auto &call : capture.calls) {
            count += call.method == method ? 1 : 0;
        }
        return count;
    }

    // The screen of "/" after its first frame.
    HomeScreenState &open()
    {
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        page = routes.front().build(navigator, RouteState{});
        state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        state->firstFrameShown();
        return *state;
    }
    // Restored, the balance known, the tiers and the first page of resumes loaded.
    [[nodiscard]] bool settled()
    {
        HomeInterviewController &controller = state->controller();
        CopilotViewModel &copilot = controller.copilot();
        return controller.restored() && controller.balanceKnown() && copilot.resumesLoaded() && !copilot.load().running()
               && copilot.interviewModelTier() != nullptr;
    }

    HomeCloud home;
    QString distinctId;
    LoopMessenger channels;
    ScriptedCaptureHost capture{channels.host()};
    ServiceRegistry registry;
    RecordingNavigator navigator;
    std::unique_ptr<RoutePage> page;
    HomeScreenState *state = nullptr;
};

// Runs every event posted so far: a marker posted now runs after them.
inline bool homePostedEventsRan()
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, 5000);
}

} // namespace vq::test
