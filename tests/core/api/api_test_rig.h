#pragma once

// A cloud API client wired to a fresh fake cloud, as the service registry wires the real one:
// app and device information, the analytics headers and an advancing clock.

#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "utils/signal_wait.h"

#include "await_task.h"
#include "fake_clock.h"
#include "in_memory_preferences_store.h"

#include "fake_cloud.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <memory>

namespace vq::test {

// The app information of the fake cloud's default expectations, or a failure.
class FakeAppInfoProvider final : public AppInfoProvider
{
public:
    QCoro::Task<AppInfoSnapshot> getAppInfo() override
    {
        if (fail) {
            throw FormatException(QStringLiteral("Package version is empty"));
        }
        // A copy: this compiler moves from a member named in co_return.
        AppInfoSnapshot copy = snapshot;
        co_return copy;
    }

    AppInfoSnapshot snapshot { QStringLiteral("1.2.3"), 45, QStringLiteral("45"), QStringLiteral("windows"),
        QStringLiteral("windows_exe") };
    bool fail = false;
};

// Device details that arrive at once, or (slow) only when the test releases them: until then the
// 500 ms bound decides.
class ControlledDeviceInfoProvider final : public AppDeviceInfoProvider
{
public:
    QCoro::Task<AppDeviceInfo> getDeviceInfo() override
    {
        if (slow && !m_gate->done()) {
            // Resumes when the provider goes too, so no caller is left waiting for ever.
            if (!co_await waitForSignalOrDestroyed(m_gate.get(), &detail::SignalRace::finished)) {
                co_return AppDeviceInfo{};
            }
        }
        AppDeviceInfo copy = info;
        co_return copy;
    }
    void release() { m_gate->settle(true); }

    AppDeviceInfo info;
    bool slow = false;

private:
    std::unique_ptr<detail::SignalRace> m_gate = std::make_unique<detail::SignalRace>();
};

struct ApiRig {
    explicit ApiRig(bool withAnalyticsHeaders = true)
        : identity(preferences)
    {
        network.setProxy(QNetworkProxy::NoProxy);
        client = std::make_unique<ApiClientImpl>(ApiOrigin::parse(cloud.origin()), network, clock, appInfo, deviceInfo,
            withAnalyticsHeaders ? makeAnalyticsHeadersProvider(identity, context) : BaseApiClient::AnalyticsHeadersProvider {});
    }

    // Signs the client in with `token`, which the fake cloud accepts.
    void signIn(const QString &token = QStringLiteral("tok-1"))
    {
        cloud.addValidToken(token);
        client->setAuthHeaderProvider([token] { return std::optional(QStringLiteral("Bearer ") + token); });
    }

    FakeCloud cloud;
    QNetworkAccessManager network;
    FakeClock clock;
    FakeAppInfoProvider appInfo;
    ControlledDeviceInfoProvider deviceInfo;
    InMemoryPreferencesStore preferences;
    AnalyticsIdentityService identity;
    AnalyticsContextProvider context;
    std::unique_ptr<ApiClientImpl> client;
};

// The exception held by `result` when it is an E.
template<typename E, typename R> std::optional<E> errorOf(const R &result)
{
    return result.template errorAs<E>();
}

} // namespace vq::test
