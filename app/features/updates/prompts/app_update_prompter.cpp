#include "app_update_prompter.h"

#include "phone_update_body.h"
#include "plain_update_content.h"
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

DialogAppUpdatePrompter::DialogAppUpdatePrompter(Services services, AppPlatform platform)
    : m_services(services)
    , m_platform(platform)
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

// A dialog page showing `body` (its QML property `property`), closed when the body asks.
template<typename Body>
QCoro::Task<QVariant> pushBody(Navigator &navigator, const char *component, const QString &property, Body *body)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(component)), QStringLiteral("app_update_dialog"));
    page->setTransition(RoutePage::Transition::NoTransition);
    page->setInitialProperty(property, body);
    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> pushed = navigator.pushPage(std::move(page));
    QObject::connect(body, &Body::closeRequested, pushed.data(), [nav, pushed](bool accepted) {
        // Only while the dialog is the page on top: it is the one the navigator closes.
        if (nav && pushed && !pushed->isFinished()) {
            nav->pop(accepted);
        }
    });
    return RoutePage::resultOf(pushed.data());
}

} // namespace

QCoro::Task<QVariant> DialogAppUpdatePrompter::pushDialog(Navigator &navigator, AppUpdateDecision decision)
{
    switch (m_platform) {
    case AppPlatform::windows:
        return pushBody(navigator, updates_qml::AppUpdateDialog, QStringLiteral("body"),
            new WindowsUpdateBody(std::move(decision), m_services.updater, m_services.urlLauncher));
    case AppPlatform::android:
        return pushBody(navigator, updates_qml::PhoneUpdateDialog, QStringLiteral("body"),
            new PhoneUpdateBody(std::move(decision), m_services.phoneUpdater));
    case AppPlatform::macos:
    case AppPlatform::ios:
        break;
    }
    return pushBody(navigator, updates_qml::PlainUpdateDialog, QStringLiteral("content"),
        new PlainUpdateContent(std::move(decision), m_services.urlLauncher));
}

QCoro::Task<void> DialogAppUpdatePrompter::showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision)
{
    if (!decision.offersUpdate()) {
        co_return;
    }
    // On the desktop an optional update is prepared in the background, without a dialog; a later
    // call for the same build finds it ready. The user is told that it downloads, and when the
    // download fails.
    if (m_platform == AppPlatform::windows && !decision.isForced() && !m_services.updater.isReadyFor(decision)) {
        m_services.notifications.showInfoToast(pick(m_services.settings, "正在下载新版本…", "Downloading the new version…"));
        const std::shared_ptr<bool> alive = m_alive;
        const QPointer<WindowsAppUpdater> updater(&m_services.updater);
        // no object to guard: the prompter is read only while `alive` says it is there
        co_await m_services.updater.download(std::move(decision));
        if (*alive && updater && updater->phase() == WindowsUpdatePhase::error) {
            m_services.notifications.showErrorToast(
                pick(m_services.settings, "新版本下载失败，请稍后再试", "Failed to download the new version, please try again later"));
        }
        co_return;
    }
    const QUrl primary(decision.primaryUrl);
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<QVariant> shown = pushDialog(navigator, std::move(decision));
    // no object to guard: as above
    const QVariant result = co_await std::move(shown);
    // An optional update's "立即更新" answers true: the download page opens outside.
    if (*alive && result.metaType() == QMetaType::fromType<bool>() && result.toBool() && !primary.isEmpty()) {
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
