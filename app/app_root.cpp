#include "app_root.h"

#include "utils/clock.h"

#include "config/app_services.h"
#include "config/app_settings_provider.h"
#include "data/repositories/account/auth_repository_impl.h"
#include "data/repositories/account/country_code_repository.h"
#include "data/services/api/account/auth_phone_auth_client.h"
#include "data/services/analytics/analytics_context_provider.h"
#include "data/services/analytics/app_analytics_service.h"
#include "data/services/local/json_file_preferences_store.h"
#include "platform/windows/windows_legacy_preferences_migrator.h"
#include "routing/app_router.h"
#include "routing/app_routes.h"
#include "routing/route_screens.h"
#include "ui/core/display_settings.h"
#include "ui/core/notifications/notification_manager.h"
#include "ui/core/web/html_loader.h"
#include "ui/core/web/url_launcher.h"
#include "utils/clock.h"
#include "ui/core/web/web_pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>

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
    , m_view(view)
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
    return environment;
}

AppRoot::~AppRoot()
{
    // The router's pages hold view models that read services: they go first.
    m_router.reset();
    m_registry.tearDown();
}

bool AppRoot::start(const AppEnvironment &environment)
{
    // Before anything opens the preferences store. It never fails; every failure is logged inside.
    const QString folder = environment.supportFolder;
    WindowsLegacyPreferencesMigrator migrator(processEnvironment(), [folder]() -> QCoro::Task<QString> { co_return folder; },
                                              QLatin1String(JsonFilePreferencesStore::fileName), QDir::separator());
    QCoro::waitFor(migrator.migrate());

    registerAppServices(m_registry, environment);

    auto &auth = m_registry.get<AuthRepository>();
    auto &analytics = m_registry.get<AppAnalyticsService>();
    m_urlLauncher = std::make_unique<DesktopServicesUrlLauncher>();
    m_webPages = std::make_unique<WebPageOpener>(*m_urlLauncher, buildPlatform());
    m_screens = std::make_unique<AnalyticsRouteScreenTracker>(m_registry.get<AnalyticsContextProvider>());
    m_router = std::make_unique<AppRouter>(auth, *m_screens, appRouteTable({*m_webPages, buildPlatform(),
        LoginRouteServices{auth, m_registry.get<PhoneAuthClient>(), m_registry.get<CountryCodeRepository>(),
                           m_registry.get<HtmlLoader>(), m_registry.get<NotificationManager>(),
                           m_registry.get<Clock>()}}));
    connect(m_router.get(), &AppRouter::screenViewed, this, [&analytics](const QString &screen, const QString &previous) {
        analytics.trackScreenViewed(screen, previous.isEmpty() ? std::nullopt : std::optional(previous));
    });

    QQmlEngine &engine = *m_view.engine();
    addAppQmlImportPath(engine);
    bindDisplaySettings(engine, m_registry.get<AppSettingsProvider>());
    m_view.setInitialProperties({
        {QStringLiteral("router"), QVariant::fromValue(m_router.get())},
        {QStringLiteral("notifications"), QVariant::fromValue(static_cast<FlashNotificationManager *>(&m_registry.get<NotificationManager>()))},
    });
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    m_view.setSource(QUrl(QStringLiteral("qrc:/Velmotin/App/Main.qml")));
    if (m_view.status() != QQuickView::Ready) {
        return false;
    }
    connect(&m_view, &QQuickWindow::frameSwapped, this, &AppRoot::afterFirstFrame, Qt::SingleShotConnection);
    m_router->start();
    return true;
}

void AppRoot::afterFirstFrame()
{
    // The first frame is always Chinese at scale 1.0; the stored values follow with the next.
    m_registry.get<AppSettingsProvider>().initialize();

    auto &auth = static_cast<AuthRepositoryImpl &>(m_registry.get<AuthRepository>());
    QPointer<AppRouter> router(m_router.get());
    auth.setNavigateToLogin([router] {
        if (router) {
            router->replace(QStringLiteral("/login"));
        }
    });
    auth.setNotificationManager(&m_registry.get<NotificationManager>());
    auth.setContextProvider([this]() -> QObject * { return m_view.rootObject(); });
}

} // namespace vq
