#pragma once

#include "platform/app_platform.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class Navigator;
class RoutePage;
class UrlLauncher;

// How a web page of the product is shown: in the system browser (desktop), or in a web view
// embedded in the page (phones).
enum class WebPageMode {
    systemBrowser,
    embedded,
};

WebPageMode webPageModeFor(AppPlatform platform);

// The product's web pages on the configured web host.
QUrl productWebPage(const QString &path);

// The page that shows one web page: with the system browser, a notice that the page opened there
// and a button to open it again; embedded, the page itself.
class WebViewScreenViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the web page route")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(bool embedded READ embedded CONSTANT)

public:
    WebViewScreenViewModel(Navigator &router, UrlLauncher &launcher, WebPageMode mode, QString title, QUrl url,
                           QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] bool embedded() const { return m_mode == WebPageMode::embedded; }

    // The page's first frame: with the system browser, opens the page there (once).
    Q_INVOKABLE void pageShown();
    // Opens the page in the system browser again.
    Q_INVOKABLE void openInBrowser();
    // Closes the page.
    Q_INVOKABLE void back();

private:
    Navigator &m_router;
    UrlLauncher &m_launcher;
    WebPageMode m_mode;
    QString m_title;
    QUrl m_url;
    bool m_shown = false;
};

// Opens the product's web pages from inside the application, as a page of their own named
// "webPage" that is pushed without a route.
class WebPageOpener
{
public:
    static constexpr auto pageName = "webPage";

    // The mode is decided once, here, from the platform.
    WebPageOpener(UrlLauncher &launcher, AppPlatform platform);

    [[nodiscard]] WebPageMode mode() const { return m_mode; }

    // A full-screen page showing `url` under `title`, closed through `router`.
    [[nodiscard]] std::unique_ptr<RoutePage> webPageRoute(Navigator &router, const QString &title, const QUrl &url) const;
    // Pushes that page on the router's topmost navigator; completes when it is closed.
    QCoro::Task<void> openWebPage(Navigator &router, QString title, QUrl url) const;

private:
    UrlLauncher &m_launcher;
    WebPageMode m_mode;
};

} // namespace vq
