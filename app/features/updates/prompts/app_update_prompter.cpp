#include "app_update_prompter.h"

#include "updates/updater/windows_app_updater.h"

#include "navigation/navigator.h"
#include "qml/web/url_launcher.h"

namespace vq {

AppUpdatePrompter::~AppUpdatePrompter() = default;

DialogAppUpdatePrompter::DialogAppUpdatePrompter(WindowsAppUpdater &updater, UrlLauncher &urlLauncher)
    : m_updater(updater)
    , m_urlLauncher(urlLauncher)
{ }

DialogAppUpdatePrompter::~DialogAppUpdatePrompter()
{
    *m_alive = false;
}

QCoro::Task<void> DialogAppUpdatePrompter::showAppUpdateDialog(Navigator &navigator, AppUpdateDecision decision)
{
    Q_UNUSED(navigator);
    if (decision.primaryUrl.isEmpty()) {
        co_return;
    }
    if (!decision.isForced() && !m_updater.isReadyFor(decision)) {
        co_await m_updater.download(std::move(decision));
        co_return;
    }
}

} // namespace vq
