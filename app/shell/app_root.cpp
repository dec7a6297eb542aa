#include "app_root.h"

#include "qml/dialogs/file_open_dialog.h"

#include "app_router.h"
#include "app_routes.h"
#include "app_services.h"
#include "resume_import_binding.h"
#include "route_screens.h"
#include "routing_logging.h"
#include "shell_qml.h"

#include "auth/data/auth_repository.h"
#include "updates/updates_services.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/app_analytics_service.h"
#include "navigation/page_stack.h"
#include "platform/quit_after_writes.h"
#include "platform/resident_pages.h"
#include "platform/windows_legacy_preferences_migrator.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "storage/app_settings_provider.h"
#include "storage/json_file_preferences_store.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QThreadPool>

#include <QCoro/QCoroTask>

namespace vq {

namespace {

QString supportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

WindowsLegacyPreferencesMigrator::Environment processEnvironment()
{
    WindowsLegacyPreferencesMigrator::Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys()) {
        environment.insert(key, system.value(key));
    }
    return environment;
}

} // namespace

AppRoot::AppRoot(QQuickView &view)
    : QObject(&view)
    , m_view(&view)
{
}

AppEnvironment AppRoot::environmentOfThisBuild(channels::BinaryMessenger *messenger)
{
    // The application-support folder is named after the organisation and the program.
    QCoreApplication::setOrganizationName(QStringLiteral("com.tesvard"));
    QCoreApplication::setApplicationName(QStringLiteral("velmotin"));
    AppEnvironment environment;
    environment.supportFolder = supportFolder();
    environment.hostMessenger = messenger;
    // Beside the app library, in the host's data folder.
    environment.captchaProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/captcha"));
    return environment;
}

AppRoot::~AppRoot()
{
    // The screens go first, then the router's pages with the view models the screens were bound to,
    // then the services those read: no binding ever reads a state that is already gone. (Taken down
    // with the view, the screens have gone before.)
    // The view deletes its items before its children (this root among them); by then the guard is
    // empty.
    if (m_view) {
        m_view->setSource(QUrl());
    }
    m_router.reset();
    m_screens.reset();
    // The hooks read this root's view.
    if (m_registry->isCreated<AuthRepository>()) {
        m_registry->get<AuthRepository>().setSessionExpiredHooks({});
    }
    // What the pages' end started and has not finished yet (a live session's release, waiting on the
    // host and the cloud) still reads the services: they go once it is done.
    ServiceRegistry::tearDownWhenReleased(std::move(m_registry));
    // The application's work on the global thread pool (the job-description pictures it encodes)
    // ends with it, and so do the pool's idle threads, which also drew its frames: left to the end
    // of the process, they would still be ending as it exits.
    QThreadPool::globalInstance()->waitForDone();
}

bool AppRoot::start(const AppEnvironment &environment)
{
    // Before anything opens the preferences store. It never fails; every failure is logged inside.
    // Synchronous: this runs inside the host's attach call, where a nested event loop would let the
    // host's timers and channel messages in before the application exists.
    const QString folder = environment.supportFolder;
    WindowsLegacyPreferencesMigrator migrator(processEnvironment(), [folder]() -> QCoro::Task<QString> { co_return folder; },
                                              QLatin1String(JsonFilePreferencesStore::fileName), QDir::separator());
    migrator.migrateInto(folder);

    registerAppServices(*m_registry, environment);
    // The file-open dialog shows over this window, the one the root view draws into.
    m_registry->add<FileOpenDialog>([this](ServiceRegistry &) { return std::make_unique<QuickFileOpenDialog>([this] { return m_view ? m_view->rootObject() : nullptr; }); });
    // The updaters exist before the first view; no check, download or notice happens here.
    createUpdatersAtStartUp(*m_registry);

    auto &auth = m_registry->get<AuthRepository>();
    auto &analytics = m_registry->get<AppAnalyticsService>();
    m_screens = std::make_unique<AnalyticsRouteScreenTracker>(m_registry->get<AnalyticsContextProvider>());
    RouteContext routes{*m_registry, buildPlatform()};
    m_router = std::make_unique<AppRouter>(auth, *m_screens, appRouteTable(routes));
    connect(m_router.get(), &AppRouter::screenViewed, this, [&analytics](const QString &screen, const QString &previous) {
        startDetached(analytics.trackScreenViewed(screen, previous.isEmpty() ? std::nullopt : std::optional(previous)), "screen view analytics");
    });

    QQmlEngine &engine = *m_view->engine();
    addAppQmlImportPath(engine);
    bindDisplaySettings(engine, m_registry->get<AppSettingsProvider>());
    // The desktop window's client exists from the start, whoever reads it first: it keeps the
    // host's close guard on while a write of the user's is on its way, and the root view shows
    // its wait when the program ends before one is done.
    DesktopWindowClient *window = m_registry->find<DesktopWindowClient>();
    m_view->setInitialProperties({
        {QStringLiteral("router"), QVariant::fromValue(m_router.get())},
        {QStringLiteral("notifications"), QVariant::fromValue(static_cast<FlashNotificationManager *>(&m_registry->get<NotificationManager>()))},
        {QStringLiteral("programQuit"), QVariant::fromValue(dynamic_cast<QuitAfterWrites *>(window))},
    });
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    // The first navigation starts before the root view is built: its first step asks the system
    // keychain for the login token, which answers while the view loads. The view shows the pages
    // the router has by then, and every later one.
    reportFirstPageDrawn();
    startDetached(m_router->start(), "first navigation");
    m_view->setSource(QUrl(QLatin1String(shell_qml::Main)));
    if (m_view->status() != QQuickView::Ready) {
        return false;
    }
    connect(m_view, &QQuickWindow::frameSwapped, this, &AppRoot::afterFirstFrame, Qt::SingleShotConnection);
    return true;
}

void AppRoot::reportFirstPageDrawn()
{
    // The first frame that shows a page (the window's very first one may come before the first
    // navigation has its page): logged for start-up measurements.
    PageStack *stack = m_router->rootStack();
    auto pageShown = std::make_shared<QMetaObject::Connection>();
    *pageShown = connect(stack, &PageStack::changed, this, [this, stack, pageShown] {
        RoutePage *page = stack->top();
        if (!page) {
            return;
        }
        disconnect(*pageShown);
        const QString location = page->location();
        connect(m_view, &QQuickWindow::frameSwapped, this, [location] {
            qCInfo(lcAppRouter).noquote() << "First page drawn:" << location;
        }, Qt::SingleShotConnection);
    });
}

void AppRoot::afterFirstFrame()
{
    // The first frame is always Chinese at scale 1.0; the stored values follow with the next.
    startDetached(m_registry->get<AppSettingsProvider>().initialize(), "settings load");

    QPointer<AppRouter> router(m_router.get());
    auto &notifications = m_registry->get<NotificationManager>();
    m_registry->get<AuthRepository>().setSessionExpiredHooks({
        [router] {
            if (router) {
                router->replace(QStringLiteral("/login"));
            }
        },
        [this, &notifications](const QString &text) {
            // Only while the root view has a page to show the toast over.
            if (m_view->rootObject()) {
                notifications.showErrorToast(text);
            }
        },
    });
    bindResumeImportsToAppState(*m_registry, this);

    // What the start alone read of the app library (its set-up code, the first page's building)
    // need not stay resident; what runs later reads its pages again.
    releaseUnwrittenPagesOfFileAt(&AppRoot::staticMetaObject);
}

} // namespace vq
