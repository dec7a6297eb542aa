#include "web_pages.h"

#include "navigation/navigator.h"
#include "build_config.h"
#include "core_qml.h"
#include "navigation/route_page.h"
#include "url_launcher.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace vq {

WebPageMode webPageModeFor(AppPlatform platform)
{
    return isPhonePlatform(platform) ? WebPageMode::embedded : WebPageMode::systemBrowser;
}

QUrl productWebPage(const QString &path)
{
    QString host = QStringLiteral(VQ_WEB_HOST);
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return QUrl(host + path);
}

WebViewScreenViewModel::WebViewScreenViewModel(Navigator &router, UrlLauncher &launcher, WebPageMode mode, QString title,
                                               QUrl url, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_launcher(launcher)
    , m_mode(mode)
    , m_title(std::move(title))
    , m_url(std::move(url))
{
}

void WebViewScreenViewModel::pageShown()
{
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (m_mode == WebPageMode::systemBrowser) {
        // Whether the browser opened is not checked: the notice lets the user try again.
        m_launcher.openUrl(m_url);
    }
}

void WebViewScreenViewModel::openInBrowser()
{
    m_launcher.openUrl(m_url);
}

void WebViewScreenViewModel::back()
{
    m_router.pop();
}

WebPageOpener::WebPageOpener(UrlLauncher &launcher, AppPlatform platform)
    : m_launcher(launcher)
    , m_mode(webPageModeFor(platform))
{
}

std::unique_ptr<RoutePage> WebPageOpener::webPageRoute(Navigator &router, const QString &title, const QUrl &url) const
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(core_qml::WebViewScreen)),
                                            QString::fromLatin1(pageName));
    page->setFullscreenDialog(true);
    page->setInitialProperty(QStringLiteral("viewModel"),
                             new WebViewScreenViewModel(router, m_launcher, m_mode, title, url));
    return page;
}

QCoro::Task<void> WebPageOpener::openWebPage(Navigator &router, QString title, QUrl url) const
{
    RoutePage *page = router.pushPage(webPageRoute(router, title, url));
    // no object to guard: nothing is read after it
    co_await RoutePage::resultOf(page);
}

} // namespace vq
