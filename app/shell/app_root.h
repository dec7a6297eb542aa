#pragma once

#include "services/core_services.h"
#include "services/service_registry.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQuickView;

namespace vq {

namespace channels {
class BinaryMessenger;
}

class AppRouter;
class FlashNotificationManager;
class AnalyticsRouteScreenTracker;

// The running application: its services, its router and the root view in the host's window.
// Start-up moves an older build's preferences into place, declares the services, builds the router
// and loads the root view; after the first frame it applies the stored language and font scale and
// gives the sign-in state its way to the login page and to toasts.
class AppRoot : public QObject
{
    Q_OBJECT

public:
    explicit AppRoot(QQuickView &view);
    ~AppRoot() override;

    // This build's environment: the application-support folder, the compiled-in cloud and the
    // operating system's token storage.
    static AppEnvironment environmentOfThisBuild(channels::BinaryMessenger *messenger);

    // False when the root view cannot be loaded.
    bool start(const AppEnvironment &environment);

    [[nodiscard]] ServiceRegistry &registry() { return *m_registry; }
    [[nodiscard]] AppRouter *router() const { return m_router.get(); }

private:
    void reportFirstPageDrawn();
    void afterFirstFrame();

    // Empty once the view's own destruction has begun (its items are gone by then).
    QPointer<QQuickView> m_view;
    // Handed on at the end: it outlives this root while a release started by the end still reads it.
    std::unique_ptr<ServiceRegistry> m_registry = std::make_unique<ServiceRegistry>();
    std::unique_ptr<AnalyticsRouteScreenTracker> m_screens;
    std::unique_ptr<AppRouter> m_router;
};

} // namespace vq
