#include "app_update_prompter.h"

#include "windows_update_body.h"
#include "updates_qml.h"

#include "updates/updater/windows_app_updater.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "l10n/app_localizations.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "storage/app_settings_provider.h"

#include <QPointer>

namespace vq {

AppUpdatePrompter::~AppUpdatePrompter() = default;

DialogAppUpdatePrompter::DialogAppUpdatePrompter(Services services)
    : m_services(services)
{ }

DialogAppUpdatePrompter::~DialogAppUpdatePrompter()
{
    *m_alive = false;
}

namespace {

QString pick(const AppSettingsProvider &settings, const char *zh, const char *en)
{
    return AppLocalizations::resolve(settings.languageCode()).pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

std::unique_ptr<RoutePage> dialogPage(WindowsUpdateBody *body)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(updates_qml::AppUpdateDialog)), QStringLiteral("app_update_dialog"));
    page->setTransition(RoutePage::Transition::NoTransition);
    page->setInitialProperty(QStringLiteral("body"), body);
    return page;
}

} // namespace

QCoro::Task<void> DialogAppUpdatePrompter::showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision)
{
    if (!decision.offersUpdate()) {
        co_return;
    }
    // An optional update is prepared silently; a later call for the same build finds it ready.
    if (!decision.isForced() && !m_services.updater.isReadyFor(decision)) {
        co_await m_services.updater.download(std::move(decision));
        co_return;
    }
    const QUrl primary(decision.primaryUrl);
    auto *body = new WindowsUpdateBody(std::move(decision), m_services.updater, m_services.urlLauncher);
    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> pushed = navigator.pushPage(dialogPage(body));
    QObject::connect(body, &WindowsUpdateBody::closeRequested, pushed.data(), [nav, pushed](bool accepted) {
        // Only while the dialog is the page on top: it is the one the navigator closes.
        if (nav && pushed && !pushed->isFinished()) {
            nav->pop(accepted);
        }
    });
    const std::shared_ptr<bool> alive = m_alive;
    const QVariant result = co_await RoutePage::resultOf(pushed.data());
    // No button of the Windows body answers true; a body that does opens the page outside.
    if (*alive && result.metaType() == QMetaType::fromType<bool>() && result.toBool()) {
        m_services.urlLauncher.openUrl(primary);
    }
}

QCoro::Task<void> DialogAppUpdatePrompter::presentCheckResult(Navigator &navigator, Result<AppUpdateDecision> result)
{
    if (result.isError()) {
        m_services.notifications.showErrorToast(pick(m_services.settings, "检查更新失败", "Failed to check update"));
        return []() -> QCoro::Task<void> { co_return; }();
    }
    if (!result.value().offersUpdate()) {
        m_services.notifications.showInfoToast(pick(m_services.settings, "已经是最新版本了", "Already latest version"));
        return []() -> QCoro::Task<void> { co_return; }();
    }
    return showAppUpdateDialog(navigator, std::move(result).value());
}

} // namespace vq
