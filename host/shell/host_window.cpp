#include "shell/host_window.h"
#include "shell/host_logging.h"

#include <QCloseEvent>
#include <QCoreApplication>

#ifdef Q_OS_WIN
#include "window/title_bar_theme_win.h"
#include "window/window_cloak_win.h"

#include <QAbstractNativeEventFilter>
#endif

namespace vq::host {

namespace {

const QString balloonTitle = QStringLiteral("砺言仍在后台运行");
const QString balloonText = QStringLiteral("音频采集与手机转发不会中断，点击托盘图标可恢复窗口。");

#ifdef Q_OS_WIN
// Re-applies the title-bar theme when the user switches between light and dark.
class ThemeChangeFilter final : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit ThemeChangeFilter(HWND window)
        : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ThemeChangeFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        if (type == "windows_generic_MSG" && msg->hwnd == m_window && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) {
            applyTitleBarTheme(m_window);
        }
        return false;
    }

private:
    HWND m_window;
};
#endif

} // namespace

HostWindow::HostWindow(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (m_options.tray) {
        connect(m_options.tray, &TrayIcon::showRequested, this, &HostWindow::showFromTray);
        connect(m_options.tray, &TrayIcon::exitRequested, this, &HostWindow::handleTrayExit);
    }
}

HostWindow::~HostWindow()
{
    if (m_view) {
        destroyWindow();
    }
}

bool HostWindow::create()
{
    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(QString::fromUtf8(mainWindowTitle));
    if (!m_options.icon.isNull()) {
        m_view->setIcon(m_options.icon);
    }
    // Logical pixels: Qt scales them by the screen's DPI.
    m_view->setPosition(10, 10);
    m_view->resize(1280, 720);
    m_view->installEventFilter(this);
    // Asked to quit otherwise than by the tray (the desktop session ends, a signal): see eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
#ifdef Q_OS_WIN
    const auto hwnd = reinterpret_cast<HWND>(m_view->winId());
    applyTitleBarTheme(hwnd);
    m_nativeEvents = std::make_unique<ThemeChangeFilter>(hwnd);
#endif

    if (!m_options.attachApp || !m_options.attachApp(m_view.get(), m_options.appMessenger)) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_view.reset();
        return false;
    }
    if (m_options.createNativeServices) {
        m_options.createNativeServices(*this);
    }
    m_trayPresent = m_options.tray && m_options.tray->add();
    if (!m_trayPresent) {
        qCInfo(lcHost) << "No tray icon: the desktop has no notification area";
    }
    if (m_options.hostMessenger && m_options.guardTimer) {
        m_windowChannel = std::make_unique<WindowChannelHandler>(*m_options.hostMessenger, *this, *m_options.guardTimer);
    }
    // Nothing of the window is seen before the app has drawn its first frame in it: Qt draws only
    // into a window that is shown, so it is shown veiled and unveiled once that frame is on screen.
    setVeiled(true);
    connect(m_view.get(), &QQuickWindow::frameSwapped, this, &HostWindow::onFirstFrame,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_view->show();
    return true;
}

void HostWindow::setVeiled(bool veiled)
{
#ifdef Q_OS_WIN
    setWindowCloaked(reinterpret_cast<HWND>(m_view->winId()), veiled);
#else
    // The desktop's compositor draws the window fully transparent.
    m_view->setOpacity(veiled ? 0.0 : 1.0);
#endif
}

void HostWindow::onFirstFrame()
{
    if (!m_view) {
        return;
    }
    setVeiled(false);
    qCInfo(lcHost) << "Main window shown";
}

void *HostWindow::nativeHandle() const
{
    return m_view ? reinterpret_cast<void *>(m_view->winId()) : nullptr;
}

bool HostWindow::hasWindow() const
{
    return m_view != nullptr;
}

void HostWindow::hideToTray()
{
    if (!m_view) {
        return;
    }
    m_view->hide();
    if (m_trayPresent && !m_balloonShown) {
        m_balloonShown = true;
        m_options.tray->showBalloon(balloonTitle, balloonText);
    }
}

void HostWindow::showFromTray()
{
    if (!m_view) {
        return;
    }
    m_view->show();
    if (m_view->windowStates() & Qt::WindowMinimized) {
        m_view->showNormal();
    }
    m_view->raise();
    m_view->requestActivate();
}

void HostWindow::destroyWindow()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (m_trayPresent) {
        m_options.tray->remove();
        m_trayPresent = false;
    }
    m_windowChannel.reset();
    m_nativeEvents.reset();
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view.reset();
    }
    qCInfo(lcHost) << "Main window destroyed";
    Q_EMIT windowDestroyed();
}

void HostWindow::postDestroyWindow()
{
    QMetaObject::invokeMethod(this, &HostWindow::destroyWindow, Qt::QueuedConnection);
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && m_view) {
        // The application is asked to quit: by the desktop's session as it ends (its session
        // manager, Windows' end of session) or by a signal (see EndSignals). Qt would close the
        // windows first, and the window's close only hides it, which would keep the program
        // running: it ends as from the tray's exit instead, asking the app first while the
        // guard is on.
        handleTrayExit();
        return true;
    }
    if (watched == m_view.get() && event->type() == QEvent::Close) {
        // The window is never closed by the user: it hides to the tray, or the app is asked.
        event->ignore();
        handleCloseButton();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void HostWindow::handleCloseButton()
{
    if (m_windowChannel) {
        m_windowChannel->handleCloseButton();
    } else {
        hideToTray();
    }
}

void HostWindow::handleTrayExit()
{
    if (m_windowChannel) {
        m_windowChannel->handleTrayExit();
    } else {
        destroyWindow();
    }
}

} // namespace vq::host
