#include "home_version_notices.h"

#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/updater/windows_app_updater.h"

#include "navigation/navigator.h"
#include "qml/web/url_launcher.h"
#include "utils/exceptions.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QTimer>
#include <QUrl>

namespace vq {

HomeVersionNotices::HomeVersionNotices(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_checkAppUpdate(new Command0<AppUpdateDecision>([this] { return runCheck(); }, this))
{
    connect(m_checkAppUpdate, &Command::changed, this, &HomeVersionNotices::onAppUpdateResult);
    // A finished download turns the optional update into "Update ready".
    connect(&m_services.updater, &WindowsAppUpdater::stateChanged, this, [this] {
        if (!m_disposed) {
            Q_EMIT changed();
        }
    });
}

HomeVersionNotices::~HomeVersionNotices()
{
    markGone(this);
    dispose();
}

void HomeVersionNotices::start()
{
    startDetached(m_checkAppUpdate->execute(), "home update check");
}

void HomeVersionNotices::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_updateDialogShowing = false;
}

QCoro::Task<Result<AppUpdateDecision>> HomeVersionNotices::runCheck()
{
    const Result<AppInfoSnapshot> info = co_await guarded(this, m_services.updates.getCurrentAppInfo());
    if (m_disposed) {
        co_return Result<AppUpdateDecision>::error(StateException(QStringLiteral("Home is gone")));
    }
    m_currentAppInfo = info.isOk() ? std::optional(info.value()) : std::nullopt;
    Result<AppUpdateDecision> result = co_await guarded(this, m_services.updates.checkForUpdate());
    if (m_disposed) {
        co_return result;
    }
    m_updateDecision = result.isOk() ? std::optional(result.value()) : std::nullopt;
    Q_EMIT changed();
    co_return result;
}

bool HomeVersionNotices::offered() const
{
    return m_updateDecision && !m_updateDecision->primaryUrl.isEmpty()
           && (m_updateDecision->action == AppUpdateAction::optionalUpdate || m_updateDecision->action == AppUpdateAction::forceUpdate);
}

HomeVersionNotices::Notice HomeVersionNotices::notice() const
{
    if (m_disposed || !offered()) {
        return Notice::Hidden;
    }
    if (m_updateDecision->action == AppUpdateAction::forceUpdate) {
        return Notice::Forced;
    }
    return m_services.updater.isReadyFor(*m_updateDecision) ? Notice::Ready : Notice::Hidden;
}

QString HomeVersionNotices::messageTitle() const
{
    return m_updateDecision ? m_updateDecision->messageTitle.trimmed() : QString();
}

QString HomeVersionNotices::versionLine() const
{
    if (!m_updateDecision) {
        return {};
    }
    const QString current = m_currentAppInfo ? m_currentAppInfo->version : m_updateDecision->current.version;
    return current + QStringLiteral(" -> ") + m_updateDecision->target.version;
}

void HomeVersionNotices::onAppUpdateResult()
{
    if (m_disposed || m_updateDialogShowing) {
        return;
    }
    const auto &result = m_checkAppUpdate->result();
    if (!result || result->isError()) {
        return;
    }
    const AppUpdateDecision &decision = result->value();
    if (decision.primaryUrl.isEmpty()) {
        return;
    }
    if (decision.action == AppUpdateAction::optionalUpdate) {
        // A no-op while the updater is busy or already holds this build.
        startDetached(m_services.updater.download(decision), "home update download");
    } else if (decision.action == AppUpdateAction::forceUpdate) {
        m_updateDialogShowing = true;
        Q_EMIT changed();
        // After the current frame, so the screen is up before the dialog covers it.
        QTimer::singleShot(0, this, [this, decision] { startDetached(showForcedUpdate(decision), "home forced update"); });
    }
}

QCoro::Task<void> HomeVersionNotices::showForcedUpdate(AppUpdateDecision decision)
{
    if (m_disposed) {
        co_return;
    }
    co_await guarded(this, m_services.prompter.showAppUpdateDialog(m_services.navigator, std::move(decision)));
    if (m_disposed) {
        co_return;
    }
    m_updateDialogShowing = false;
    Q_EMIT changed();
}

void HomeVersionNotices::install()
{
    if (notice() != Notice::Ready) {
        return;
    }
    startDetached(m_services.updater.install(), "home update install");
}

void HomeVersionNotices::openUpdatePage()
{
    if (notice() != Notice::Forced || !m_services.urls) {
        return;
    }
    m_services.urls->openUrl(QUrl(m_updateDecision->primaryUrl));
}

} // namespace vq
