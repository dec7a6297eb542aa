#pragma once

// A test's start of the whole application as the host starts it: the root view in a desktop-sized
// window, against the fake cloud, with its own application-support folder and login storage.
#include "app_root.h"

#include "fake_cloud.h"
#include "in_memory_secure_token_store.h"

#include <QQuickView>
#include <QUrl>

#include <memory>

namespace vq::test {

// The environment of a start over `cloud` (its API, its analytics collector and the main node's
// latency target), keeping the preferences in `supportFolder` and the login in `tokens`. Nothing is
// looked up or asked beyond the loopback: the version host is a loopback port where nothing
// listens, so its document is refused, as an unreachable host's would be, and Home shows no
// banner of it.
inline AppEnvironment environmentOver(const FakeCloud &cloud, const QString &supportFolder,
                                      std::shared_ptr<InMemorySecureTokenStore> tokens)
{
    AppEnvironment environment;
    environment.supportFolder = supportFolder;
    environment.apiOrigin = cloud.origin();
    environment.analyticsEndpoint = QUrl(cloud.origin() + QStringLiteral("/api/share"));
    environment.mainNodePingUrl = QUrl(cloud.origin() + QStringLiteral("/ping"));
    environment.versionHost = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    environment.tokenStore = [tokens = std::move(tokens)] { return forwardingTo(tokens); };
    return environment;
}

// Starts the application in `view` at the desktop size and shows it; `root` is its root, a child
// of the view, set even when the start fails. False when the root view cannot be loaded.
inline bool startApplication(QQuickView &view, const AppEnvironment &environment, AppRoot *&root)
{
    view.resize(1280, 720);
    root = new AppRoot(view);
    const bool started = root->start(environment);
    view.show();
    return started;
}

} // namespace vq::test
