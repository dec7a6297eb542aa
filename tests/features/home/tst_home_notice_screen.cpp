// Home's notices as the screen shows them: the announcement and the update notice under the header
// of the home route over the fake cloud (its version document, update check and installer host),
// and the top notice of a copilot error.

#include "accessibility.h"
#include "home_notices_rig.h"
#include "home_route_services.h"
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/home_routes.h"
#include "home/view_models/home_screen_state.h"
#include "updates/version/version_api.h"
#include "updates/version/version_repository.h"

#include "navigation/route_page.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "qml_modules.h"
#include "utils/clock.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// The version host's document through its real client, without storing its version entries.
class VersionDocument final : public VersionRepository
{
public:
    explicit VersionDocument(VersionApi &api)
        : m_api(api)
    {
    }
    QCoro::Task<Result<VersionActivityInfoResponseApiModel>> getVersionAndActivityInfo() override
    {
        return m_api.getVersionAndActivityInfo();
    }

private:
    VersionApi &m_api;
};

// Home in a window over the fake cloud, with the update services the application registers.
struct NoticeWindow {
    NoticeWindow(QSize size, const QString &language)
    {
        FakeInstallerHost::trustInProcess();
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        addHomeRouteServices(registry, home);
        registry.add<AppUpdateApi>([](ServiceRegistry &r) { return std::make_unique<AppUpdateApiImpl>(r.get<BaseApiClient>()); });
        registry.add<AppUpdateRepository>([](ServiceRegistry &r) {
            return std::make_unique<AppUpdateRepositoryImpl>(
                AppUpdateRepositoryImpl::Services{r.get<AppUpdateApi>(), r.get<AppInfoProvider>(), r.get<AnalyticsIdentityService>(),
                                                  r.get<Clock>()},
                false, [] { return QStringLiteral("zh-CN"); });
        });
        registry.add<WindowsAppUpdater>([this](ServiceRegistry &r) {
            return std::make_unique<WindowsAppUpdater>(launcher, r.get<QNetworkAccessManager>(), r.get<Clock>(), [this] { return temp.path(); });
        });
        registry.addBorrowed<AppUpdatePrompter>(prompter);
        registry.addBorrowed<UrlLauncher>(urls);
        registry.add<VersionApi>([this](ServiceRegistry &r) {
            return std::make_unique<VersionApiImpl>(r.get<QNetworkAccessManager>(), QUrl(home.cloud.origin() + QLatin1Char('/')));
        });
        registry.add<VersionRepository>([](ServiceRegistry &r) { return std::make_unique<VersionDocument>(r.get<VersionApi>()); });
        vq::startDetached(registry.get<AppSettingsProvider>().setLocale({language, {}}), "test language");
        this->size = size;
        this->language = language;
    }
    ~NoticeWindow()
    {
        if (state) {
            state->dispose();
        }
    }

    FakeUpdatesCloud &updates() { return home.cloud.area<FakeUpdatesCloud>(); }
    void decide(const QString &action)
    {
        updates().installerHost().addInstaller(QStringLiteral("setup.exe"), 64 * 1024);
        updates().setDecisionData(updates().installerDecision(action, QStringLiteral("setup.exe")));
    }

    void show()
    {
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        page = routes.front().build(navigator, RouteState{});
        state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties(page->properties());
        view.setSource(page->component());
        view.show();
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const
    {
        return view.rootObject() ? view.rootObject()->findChild<QQuickItem *>(name) : nullptr;
    }
    [[nodiscard]] bool visible(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // The text of the item named `name` inside the block `block`.
    [[nodiscard]] QString textIn(const QString &block, const QString &name) const
    {
        auto *b = item(block);
        auto *t = b ? b->findChild<QQuickItem *>(name) : nullptr;
        return t ? t->property(name == QLatin1String("notice-button") ? "label" : "text").toString() : QString();
    }
    // The vertical gap from the bottom of the header to the top of `block`, in the notices column.
    [[nodiscard]] qreal topOf(const QString &block) const { return item(block)->y(); }

    HomeCloud home;
    QTemporaryDir temp;
    RecordingInstallerLauncher launcher;
    HeldUpdatePrompter prompter;
    RecordingUrlLauncher urls;
    ServiceRegistry registry;
    RecordingNavigator navigator;
    std::unique_ptr<RoutePage> page;
    HomeScreenState *state = nullptr;
    QQuickView view;
    QSize size;
    QString language;
};

} // namespace

class TestHomeNoticeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    // The optional update appears once its installer is in, 12 below the announcement, in the
    // block's look; its button starts the installer.
    void optionalUpdateUnderTheAnnouncement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::newRow("wide, zh") << QSize(1280, 720) << "zh" << "新版本上线，欢迎体验！" << "新版本已就绪" << "安装并重启";
        QTest::newRow("phone, en") << QSize(390, 844) << "en" << "A new version is out!" << "Update ready" << "Install & Relaunch";
    }
    void optionalUpdateUnderTheAnnouncement()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, banner);
        QFETCH(QString, title);
        QFETCH(QString, button);
        NoticeWindow w(size, language);
        w.decide(QStringLiteral("optional_update"));
        w.show();
        QVERIFY(w.state && w.state->versionNotices());
        QTRY_COMPARE(w.textIn(QStringLiteral("home-banner"), QStringLiteral("notice-title")), banner);
        QTRY_VERIFY(w.visible(QStringLiteral("home-update-notice")));
        QCOMPARE(w.textIn(QStringLiteral("home-update-notice"), QStringLiteral("notice-title")), title);
        QCOMPARE(w.textIn(QStringLiteral("home-update-notice"), QStringLiteral("notice-subtitle")), QStringLiteral("1.2.3 -> 1.3.0"));
        QCOMPARE(w.textIn(QStringLiteral("home-update-notice"), QStringLiteral("notice-button")), button);
        QVERIFY(!w.item(QStringLiteral("home-banner"))->findChild<QQuickItem *>(QStringLiteral("notice-button"))->isVisible());

        QQuickItem *bannerBlock = w.item(QStringLiteral("home-banner"));
        QQuickItem *notice = w.item(QStringLiteral("home-update-notice"));
        // The column lays out on the next polish.
        QTRY_COMPARE(qRound(bannerBlock->y()), 16);
        QTRY_COMPARE(qRound(notice->y() - (bannerBlock->y() + bannerBlock->height())), 12);
        QCOMPARE(notice->property("radius").toReal(), 8.0);
        QCOMPARE(notice->property("color").value<QColor>(), QColor(QStringLiteral("#FBF9F6")));
        auto *stripe = notice->findChild<QQuickItem *>(QStringLiteral("notice-stripe"));
        QCOMPARE(stripe->width(), 3.0);
        QCOMPARE(stripe->height(), notice->height());
        QCOMPARE(stripe->property("color").value<QColor>(), QColor(QStringLiteral("#D97757")));

        QMetaObject::invokeMethod(notice->findChild<QQuickItem *>(QStringLiteral("notice-button")), "clicked");
        QTRY_COMPARE(w.launcher.started.size(), 1);
    }

    // The notices come by themselves: a screen reader is told each as it shows, by what it says
    // (a notification of its own), reads it where it is drawn, and reads the update's button on
    // its own.
    void noticesAreToldToAReader()
    {
        const ScreenReaderOn screenReader;
        NoticeWindow w(QSize(1280, 720), QStringLiteral("zh"));
        w.decide(QStringLiteral("optional_update"));
        w.show();
        QTRY_VERIFY(w.visible(QStringLiteral("home-banner")) && w.visible(QStringLiteral("home-update-notice")));
        const QList<AccessibleRow> table{
            {QStringLiteral("home-banner"), QAccessible::StaticText, QStringLiteral("新版本上线，欢迎体验！"), {}, {}},
            {QStringLiteral("home-banner-told"), QAccessible::Notification, QStringLiteral("新版本上线，欢迎体验！"), {}, {}},
            {QStringLiteral("home-update-notice"), QAccessible::StaticText, QStringLiteral("新版本已就绪，1.2.3 -> 1.3.0"), {}, {}},
            {QStringLiteral("home-update-notice-told"), QAccessible::Notification, QStringLiteral("新版本已就绪，1.2.3 -> 1.3.0"), {}, {}},
            {QStringLiteral("notice-button"), QAccessible::Button, QStringLiteral("安装并重启"), {kPress}, {QStringLiteral("focusable")}},
        };
        const QStringList wrong = accessibleTableMismatches(w.view.contentItem(), table);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Without an announcement the forced update stands 16 below the header, under the cloud's own
    // title; "立即更新" opens the download page, and the dialog opened once.
    void forcedUpdateWithoutAnnouncement()
    {
        NoticeWindow w(QSize(1280, 720), QStringLiteral("zh"));
        w.updates().setVersionDocument(QByteArrayLiteral("not found"), 404, "text/plain");
        w.decide(QStringLiteral("force_update"));
        w.show();
        QTRY_VERIFY(w.visible(QStringLiteral("home-update-notice")));
        QVERIFY(!w.visible(QStringLiteral("home-banner")));
        QTRY_COMPARE(qRound(w.item(QStringLiteral("home-update-notice"))->y()), 16);
        QCOMPARE(w.textIn(QStringLiteral("home-update-notice"), QStringLiteral("notice-title")), QStringLiteral("发现新版本 1.3.0"));
        QCOMPARE(w.textIn(QStringLiteral("home-update-notice"), QStringLiteral("notice-button")), QStringLiteral("立即更新"));
        QTRY_COMPARE(w.prompter.open, 1);
        QMetaObject::invokeMethod(w.item(QStringLiteral("home-update-notice"))->findChild<QQuickItem *>(QStringLiteral("notice-button")),
                                  "clicked");
        QCOMPARE(w.urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.vasterquill.example/download"))});
        w.prompter.close();
        QTRY_VERIFY(!w.state->versionNotices()->updateDialogShowing());
        QCOMPARE(w.prompter.shown.size(), 1);
    }

    // Up to date and no announcement: the notices take no room.
    void nothingToSayTakesNoRoom()
    {
        NoticeWindow w(QSize(390, 844), QStringLiteral("zh"));
        w.updates().setVersionDocument(QByteArrayLiteral("not found"), 404, "text/plain");
        w.show();
        QTRY_VERIFY(w.state->versionNotices()->checkAppUpdate().completed());
        QTest::qWait(0);
        QTRY_COMPARE(qRound(w.item(QStringLiteral("home-version-notices"))->height()), 0);
    }

    // A copilot error becomes a 5-second top notice titled "网络错误"; "network error" reads as the
    // relay advice, any other message as it is; the message is then cleared.
    void copilotErrorsBecomeATopNotice_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("network error, zh")
            << true << "network error" << "网络错误"
            << "请确认手机和电脑在同一可信局域网、电脑端转发已启动，并在系统防火墙提示中允许砺言访问；访客网络或 VPN 隔离可能导致连接失败。";
        QTest::newRow("network error, en")
            << false << "network error" << "Network Error"
            << "Make sure the phone and computer are on the same trusted local network, the desktop relay is running, and 砺言 is "
               "allowed through the system firewall. Guest networks or VPN isolation can block the connection.";
        QTest::newRow("other message") << true << "服务器繁忙" << "网络错误" << "服务器繁忙";
    }
    void copilotErrorsBecomeATopNotice()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, message);
        HomeRig rig;
        RecordingNotifications notifications(rig.copilot.clock);
        rig.notifications = &notifications;
        rig.chinese = [chinese] { return chinese; };
        HomeScreenState &state = rig.ready();
        Q_EMIT rig.copilot.coordinator->onError(error);
        QTRY_COMPARE(notifications.cards.size(), 1);
        QCOMPARE(notifications.cards.first()->title(), title);
        QCOMPARE(notifications.cards.first()->message(), message);
        QCOMPARE(notifications.cards.first()->tone(), NotificationTone::error);
        QCOMPARE(notifications.durations, QList<int>{5});
        QVERIFY(state.controller().copilot().errorMessage() == std::nullopt);
    }
};

VQ_TEST_MAIN(TestHomeNoticeScreen)
#include "tst_home_notice_screen.moc"
