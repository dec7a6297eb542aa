#pragma once

#include "services/service_registry.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vq {

namespace channels {
class BinaryMessenger;
}
class Clock;
class SecureTokenStore;
class UrlLauncher;

// What the app-wide services stand on that only the running program can give: where the
// preferences file lives and the app's end of the host channels.
struct AppEnvironment {
    // The application-support folder; the preferences file lives in it.
    QString supportFolder;
    channels::BinaryMessenger *hostMessenger = nullptr;
    // The cloud API origin and the analytics collector; empty: those compiled into this build.
    QString apiOrigin;
    QUrl analyticsEndpoint;
    // The main node's latency target; empty: "/ping" of the web host compiled into this build.
    QUrl mainNodePingUrl;
    // The version host's root address (its document of versions and notices); empty: the one
    // compiled into this build.
    QUrl versionHost;
    // The protected storage of the login token; empty: the operating system's.
    std::function<std::unique_ptr<SecureTokenStore>()> tokenStore;
    // The captcha's own program, which alone loads the web engine; empty: the captcha dialog runs
    // in this process, which has set the web engine up itself.
    QString captchaProgram;
    // What opens a URL in the system's browser or settings; empty: the desktop's own opener.
    std::function<std::unique_ptr<UrlLauncher>()> urlLauncher;
    // The one source of time and timers of every service and page; empty: real time.
    std::function<std::unique_ptr<Clock>()> clock;

    [[nodiscard]] QString preferencesFile() const;
};

// Declares the services every feature stands on: clock, network, preferences, token storage,
// notifications, device and app info, analytics, the cloud API client, display settings and the
// web pages. Nothing is created here: each entry is built on its first read.
void registerCoreServices(ServiceRegistry &registry, const AppEnvironment &environment);

} // namespace vq
