#include "resume_import_binding.h"

#include "auth/data/auth_repository.h"
#include "resumes/import/resume_import_coordinator.h"

#include "services/service_registry.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>
#include <QPointer>

namespace vq {

namespace {

QCoro::Task<void> reportSignInState(QPointer<ResumeImportCoordinator> coordinator, AuthRepository *auth, bool foreground)
{
    const bool signedIn = co_await guarded(coordinator.data(), auth->isAuthenticated());
    if (foreground && signedIn) {
        auto task = coordinator->onForeground();
        co_await std::move(task); // no object to guard: nothing follows
    } else {
        auto task = coordinator->onAuthenticationChanged(signedIn);
        co_await std::move(task); // no object to guard: nothing follows
    }
}

} // namespace

void bindResumeImportsToAppState(ServiceRegistry &registry, QObject *context)
{
    AuthRepository *auth = &registry.get<AuthRepository>();
    QPointer<ResumeImportCoordinator> coordinator(&registry.get<ResumeImportCoordinator>());
    QObject::connect(auth, &AuthRepository::changed, context,
                     [coordinator, auth] { startDetached(reportSignInState(coordinator, auth, false), "resume import sign-in state"); });
    if (qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context, [coordinator, auth](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                startDetached(reportSignInState(coordinator, auth, true), "resume import foreground");
            }
        });
    }
    startDetached(reportSignInState(coordinator, auth, false), "resume import sign-in state");
}

} // namespace vq
