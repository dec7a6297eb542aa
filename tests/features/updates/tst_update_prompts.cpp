#include "suite_main.h"
#include "updater_test_rig.h"

#include "updates/prompts/app_update_prompter.h"
#include "updates/updater/android_app_updater.h"
#include "updates/updater/desktop_auto_updater.h"
#include "updates_qml.h"

#include <QQmlComponent>

#include "app_router.h"
#include "fake_auth_repository.h"
#include "in_memory_preferences_store.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "route_screens.h"
#include "route_test_services.h"
#include "qml_modules.h"
#include "shell_qml.h"
#include "storage/app_settings_provider.h"

#include "await_task.h"
#include "quick_items.h"

#include "api/api_errors.h"
#include "utils/detached_task.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// How one prompt ended, once it has.
struct PromptOutcome {
    bool done = false;
};

QCoro::Task<void> runPresent(AppUpdatePrompter &prompter, Navigator &navigator, Result<AppUpdateDecision> result,
                             std::shared_ptr<PromptOutcome> outcome)
{
    co_await prompter.presentCheckResult(navigator, std::move(result));
    outcome->done = true;
}

// The shell's root view and router with a signed-in user, and the update prompts over them, with the
// updater of the rig. Time moves only when the test advances it.
struct PromptHarness {
    explicit PromptHarness(const QString &language = QStringLiteral("zh"), AppPlatform platform = AppPlatform::windows)
        : auth(true)
        , webPages(launcher, AppPlatform::windows)
        , notifications(rig.clock)
        , settings(preferences)
        , prompter({ *rig.updater, browser, notifications, settings, phoneUpdater }, platform)
        , router(auth, screens, testRouteTable(addRouteServices(registry, auth, webPages)))
    {
        preferences.values.insert(QStringLiteral("app_locale"), language);
        completed(settings.initialize());
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(QSize(1280, 720));
        view.setInitialProperties({ { QStringLiteral("router"), QVariant::fromValue(&router) },
            { QStringLiteral("notifications"), QVariant::fromValue(&notifications) } });
        view.setSource(QUrl(QLatin1String(vq::shell_qml::Main)));
        view.show();
        // Keys reach the dialogs only in the active window.
        view.requestActivate();
        (void)QTest::qWaitForWindowActive(&view);
        router.start();
        (void)QTest::qWaitFor([this] {
            QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
            return !router.location().isEmpty() && navigator && !navigator->property("busy").toBool()
                && navigator->property("depth").toInt() > 0;
        });
    }

    std::shared_ptr<PromptOutcome> present(Result<AppUpdateDecision> result)
    {
        auto outcome = std::make_shared<PromptOutcome>();
        startDetached(runPresent(prompter, router, std::move(result), outcome), "test prompt");
        return outcome;
    }
    std::shared_ptr<PromptOutcome> present(const AppUpdateDecision &decision) { return present(Result<AppUpdateDecision>::ok(decision)); }

    QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = item(name)) != nullptr; }, 10000) ? found : nullptr;
    }
    QString text(const char *name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Clicks the centre of `target` once it stands still (the dialog re-centres as it grows).
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "no item to click");
        auto where = [target] { return target->mapRectToScene(QRectF(0, 0, target->width(), target->height())); };
        QRectF last = where();
        QElapsedTimer still;
        still.start();
        QVERIFY(QTest::qWaitFor([&] {
            const QRectF now = where();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 100;
        }));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    QStringList toasts() const
    {
        QStringList texts;
        const auto *model = notifications.toasts();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts.append(model->data(model->index(row), ToastListModel::TextRole).toString());
        }
        return texts;
    }

    UpdaterRig rig;
    FakeAuthRepository auth;
    RecordingUrlLauncher launcher;
    RecordingUrlLauncher browser;
    LocalRouteScreenTracker screens;
    WebPageOpener webPages;
    FlashNotificationManager notifications;
    InMemoryPreferencesStore preferences;
    AppSettingsProvider settings;
    AndroidAppUpdater phoneUpdater;
    DialogAppUpdatePrompter prompter;
    ServiceRegistry registry;
    AppRouter router;
    QQuickView view;
};

constexpr qint64 installerSize = 200000;

} // namespace

class TestUpdatePrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    void aCheckWithNothingToOfferSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("up to date") << QStringLiteral("zh") << QStringLiteral("none") << false << QStringLiteral("已经是最新版本了");
        QTest::newRow("config error") << QStringLiteral("zh") << QStringLiteral("config_error") << false << QStringLiteral("已经是最新版本了");
        QTest::newRow("optional without page") << QStringLiteral("zh") << QStringLiteral("optional_update") << false
                                               << QStringLiteral("已经是最新版本了");
        QTest::newRow("forced without page") << QStringLiteral("zh") << QStringLiteral("force_update") << false
                                             << QStringLiteral("已经是最新版本了");
        QTest::newRow("failed check") << QStringLiteral("zh") << QString() << true << QStringLiteral("检查更新失败");
        QTest::newRow("up to date, English") << QStringLiteral("en") << QStringLiteral("none") << false << QStringLiteral("Already latest version");
        QTest::newRow("failed check, English") << QStringLiteral("en") << QString() << true << QStringLiteral("Failed to check update");
    }

    void aCheckWithNothingToOfferSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, action);
        QFETCH(bool, failed);
        QFETCH(QString, toast);
        PromptHarness h(language);
        AppUpdateDecision decision;
        decision.action = action == QLatin1String("optional_update") ? AppUpdateAction::optionalUpdate
            : action == QLatin1String("force_update")                 ? AppUpdateAction::forceUpdate
            : action == QLatin1String("config_error")                 ? AppUpdateAction::configError
                                                                      : AppUpdateAction::none;
        decision.downloadUrl = QStringLiteral("https://127.0.0.1:1/x.exe");
        const auto outcome = h.present(failed ? Result<AppUpdateDecision>::error(ApiError(500, 0, QStringLiteral("{}")))
                                              : Result<AppUpdateDecision>::ok(decision));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(h.toasts(), QStringList { toast });
        QVERIFY(!h.item("app-update-dialog"));
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("x.exe")), 0);
    }

    void anOptionalUpdateIsPreparedInTheBackgroundThenOffered()
    {
        PromptHarness h;
        const AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize);
        const auto first = h.present(decision);
        // No dialog while it downloads, only a word that it does; the prompt ends with the download.
        QCOMPARE(h.toasts(), QStringList { QStringLiteral("正在下载新版本…") });
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 20000);
        QVERIFY(!h.item("app-update-dialog"));
        QCOMPARE(h.rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        h.rig.clock.advance(std::chrono::milliseconds(3000));
        QVERIFY(h.toasts().isEmpty());

        // The next call for the same build finds it ready.
        const auto second = h.present(decision);
        QVERIFY(h.waitFor("app-update-dialog"));
        QCOMPARE(h.text("app-update-status"), QStringLiteral("新版本已就绪"));
        QCOMPARE(h.text("app-update-message"), QStringLiteral("修复了一些问题。"));
        QCOMPARE(h.text("app-update-versions"), QStringLiteral("1.2.3 -> 1.3.0"));
        QVERIFY(h.item("app-update-install"));
        QCOMPARE(h.item("app-update-cancel")->property("label").toString(), QStringLiteral("取消"));
        // Escape does not close it.
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QVERIFY(h.item("app-update-dialog"));
        h.click(h.item("app-update-cancel"));
        QTRY_VERIFY(second->done);
        QTRY_VERIFY(!h.item("app-update-dialog"));
        QVERIFY(h.browser.opened.isEmpty());
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 1);
    }

    // The check was the user's: a download that fails says so (no dialog: the next check tries
    // again).
    void aFailedBackgroundDownloadSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QStringList>("toasts");
        const QStringList zh { QStringLiteral("正在下载新版本…"), QStringLiteral("新版本下载失败，请稍后再试") };
        QTest::newRow("server error") << QStringLiteral("zh") << 500 << false << zh;
        QTest::newRow("cut short") << QStringLiteral("zh") << 200 << true << zh;
        QTest::newRow("server error, English") << QStringLiteral("en") << 500 << false
                                               << QStringList { QStringLiteral("Downloading the new version…"),
                                                      QStringLiteral("Failed to download the new version, please try again later") };
    }
    void aFailedBackgroundDownloadSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(bool, truncated);
        QFETCH(QStringList, toasts);
        PromptHarness h(language);
        const AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize);
        InstallerAnswer answer;
        answer.status = status;
        if (truncated) {
            answer.length = InstallerAnswer::Length::none;
            answer.truncateAfter = 5000;
        }
        h.rig.installers().script(QStringLiteral("setup.exe"), answer);
        const auto outcome = h.present(decision);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
        QCOMPARE(h.rig.updater->phase(), WindowsUpdatePhase::error);
        QCOMPARE(h.toasts(), toasts);
        QVERIFY(!h.item("app-update-dialog"));
    }

    void aForcedUpdateDownloadsAfreshAndHandsTheInstallerOver()
    {
        PromptHarness h;
        const AppUpdateDecision decision
            = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize, 46, QStringLiteral("force_update"));
        // Already ready from an earlier optional download: still fetched again.
        QVERIFY(complete(awaiting::asBool(h.rig.updater->download(decision)), 20000).done);
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 1);

        const auto outcome = h.present(decision);
        QVERIFY(h.waitFor("app-update-dialog"));
        QVERIFY(!h.item("app-update-cancel"));
        QVERIFY(!h.item("dialog-close"));
        QVERIFY(h.waitFor("app-update-install"));
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 2);
        QCOMPARE(h.text("app-update-status"), QStringLiteral("新版本已就绪"));
        QVERIFY(!h.item("app-update-cancel"));
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QVERIFY(h.item("app-update-dialog"));

        h.click(h.item("app-update-install"));
        QTRY_COMPARE(h.rig.hostLauncher.started.size(), 1);
        QCOMPARE(h.rig.hostLauncher.started.first(), h.rig.folder() + QStringLiteral("/VasterQuill-Setup-46.exe"));
        QTRY_COMPARE(h.text("app-update-status"), QStringLiteral("正在安装并重启…"));
        QTRY_COMPARE(h.rig.windowsDestroyed, 1);
        QVERIFY(!outcome->done);
    }

    void aWrongPackageIsReportedAndRetried()
    {
        PromptHarness h;
        const AppUpdateDecision decision
            = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize, 46, QStringLiteral("force_update"));
        // The first answer is cut short; the retry gets the whole installer.
        h.rig.installers().script(QStringLiteral("setup.exe"), { .length = InstallerAnswer::Length::none, .truncateAfter = 5000 });
        h.present(decision);
        QVERIFY(h.waitFor("app-update-retry"));
        QCOMPARE(h.text("app-update-status"), QStringLiteral("安装包校验失败，请重试"));
        QVERIFY(!h.item("app-update-install"));
        h.click(h.item("app-update-retry"));
        QVERIFY(h.waitFor("app-update-install"));
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 2);

        // A refused hand-off: Retry starts the installer again without a download.
        h.rig.hostLauncher.refuse = true;
        h.click(h.item("app-update-install"));
        QVERIFY(h.waitFor("app-update-retry"));
        QCOMPARE(h.text("app-update-status"), QStringLiteral("更新失败"));
        h.rig.hostLauncher.refuse = false;
        h.click(h.item("app-update-retry"));
        QTRY_COMPARE(h.rig.hostLauncher.started.size(), 1);
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 2);
    }

    void progressShowsWholePerCentWhileTheBarIsNotFull()
    {
        PromptHarness h(QStringLiteral("en"));
        const AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), 1000, 46, QStringLiteral("force_update"));
        h.rig.installers().script(QStringLiteral("setup.exe"), { .pauseAfter = 996 });
        h.present(decision);
        QVERIFY(h.waitFor("app-update-dialog"));
        QTRY_COMPARE(h.text("app-update-status"), QStringLiteral("Updating 100%"));
        QQuickItem *track = h.item("app-update-progress");
        QQuickItem *value = h.item("app-update-progress-value");
        QVERIFY(track && value);
        QVERIFY(value->width() < track->width());
        QVERIFY(value->width() > 0.99 * track->width());
        h.rig.installers().resume();
        QTRY_COMPARE(h.text("app-update-status"), QStringLiteral("Update ready"));
        QCOMPARE(h.item("app-update-install")->property("label").toString(), QStringLiteral("Install & Relaunch"));
    }

    // Forced, with a download page but no installer: the dialog says so and offers the page.
    void aForcedUpdateWithoutAnInstallerSaysSo()
    {
        const QString primary = QStringLiteral("https://www.vasterquill.example/download");
        PromptHarness h;
        AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize, 46, QStringLiteral("force_update"));
        decision.downloadUrl.clear();
        decision.primaryUrl = primary;
        h.present(decision);
        QVERIFY(h.waitFor("app-update-dialog"));
        QTRY_COMPARE(h.text("app-update-status"), QStringLiteral("没有找到可下载的安装包"));
        QVERIFY(!h.item("app-update-retry"));
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 0);
        h.click(h.item("app-update-open-page"));
        QTRY_COMPARE(h.browser.opened, QList<QUrl> { QUrl(primary) });
    }

    void elsewhereThePlainDialogSendsUsersToTheDownloadPage_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("optional") << false;
        QTest::newRow("forced") << true;
    }

    void elsewhereThePlainDialogSendsUsersToTheDownloadPage()
    {
        QFETCH(bool, forced);
        PromptHarness h(QStringLiteral("zh"), AppPlatform::macos);
        const AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize, 46,
                                                             forced ? QStringLiteral("force_update") : QStringLiteral("optional_update"));
        const auto outcome = h.present(decision);
        // Shown at once: nothing is downloaded where the application cannot install it.
        QVERIFY(h.waitFor("plain-update-dialog"));
        QCOMPARE(h.text("plain-update-versions"), QStringLiteral("1.2.3 -> 1.3.0"));
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 0);
        QCOMPARE(h.item("plain-update-cancel") != nullptr, !forced);
        QObject *popup = h.item("plain-update-page")->findChild<QObject *>(QStringLiteral("plain-update-popup"));
        QTRY_VERIFY(popup && popup->property("opened").toBool());
        QTest::keyClick(&h.view, Qt::Key_Escape);
        if (!forced) {
            // Escape closes an optional update, answering no.
            QTRY_VERIFY(outcome->done);
            QVERIFY(h.browser.opened.isEmpty());
            const auto again = h.present(decision);
            h.click(h.waitFor("plain-update-now"));
            QTRY_VERIFY(again->done);
        } else {
            QVERIFY(h.item("plain-update-dialog"));
            h.click(h.item("plain-update-now"));
            QTRY_COMPARE(h.browser.opened.size(), 1);
            // The forced dialog stays for the user's return.
            QVERIFY(h.item("plain-update-dialog"));
            QVERIFY(!outcome->done);
        }
        QCOMPARE(h.browser.opened, QList<QUrl> { QUrl(decision.primaryUrl) });
    }

    void onAPhoneThePackageUpdaterIsFollowed()
    {
        PromptHarness h(QStringLiteral("zh"), AppPlatform::android);
        h.phoneUpdater.setState({ AndroidUpdatePhase::error, 0.0, AndroidUpdateErrorKind::download });
        const auto outcome = h.present(h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize));
        QVERIFY(h.waitFor("phone-update-dialog"));
        // Reset on creation: it starts with "立即更新".
        QCOMPARE(h.item("phone-update-main")->property("label").toString(), QStringLiteral("立即更新"));
        QVERIFY(!h.item("phone-update-status"));
        h.phoneUpdater.setState({ AndroidUpdatePhase::downloading, 0.996, std::nullopt });
        QTRY_COMPARE(h.text("phone-update-status"), QStringLiteral("更新中 100%"));
        QVERIFY(!h.item("phone-update-main"));
        h.phoneUpdater.setState({ AndroidUpdatePhase::error, 0.0, AndroidUpdateErrorKind::permissionDenied });
        QTRY_COMPARE(h.text("phone-update-status"), QStringLiteral("需在系统设置里允许「安装未知应用」"));
        QCOMPARE(h.item("phone-update-main")->property("label").toString(), QStringLiteral("重试"));
        h.click(h.item("phone-update-later"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 0);
    }

    void theDesktopBannerShowsEachPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("progressBar");
        QTest::addColumn<bool>("later");
        QTest::newRow("idle, fallback version") << 0 << 0.0 << QString() << QStringLiteral("有新版本可用 9.9") << QString() << true << true;
        QTest::newRow("checking") << 1 << 0.0 << QString() << QStringLiteral("正在检查更新…") << QString() << true << false;
        QTest::newRow("downloading at 0") << 2 << 0.0 << QStringLiteral("2.0") << QStringLiteral("更新中 2.0") << QString() << true << true;
        QTest::newRow("downloading at 0.996") << 2 << 0.996 << QStringLiteral("2.0") << QStringLiteral("更新中 2.0 100%") << QString() << true << true;
        QTest::newRow("preparing") << 3 << 0.0 << QString() << QStringLiteral("正在准备安装…") << QString() << true << false;
        QTest::newRow("ready") << 4 << 0.0 << QStringLiteral("2.0") << QStringLiteral("新版本已就绪 2.0") << QStringLiteral("安装并重启") << false << true;
        QTest::newRow("installing") << 5 << 0.0 << QString() << QStringLiteral("正在安装并重启…") << QString() << true << false;
        QTest::newRow("installed") << 6 << 0.0 << QStringLiteral("2.0") << QStringLiteral("新版本已就绪") << QString() << false << false;
        QTest::newRow("error") << 7 << 0.0 << QString() << QStringLiteral("更新失败") << QStringLiteral("重试") << false << true;
    }

    void theDesktopBannerShowsEachPhase()
    {
        QFETCH(int, phase);
        QFETCH(double, progress);
        QFETCH(QString, version);
        QFETCH(QString, title);
        QFETCH(QString, action);
        QFETCH(bool, progressBar);
        QFETCH(bool, later);
        PromptHarness h;
        DesktopAutoUpdater updater;
        updater.setState({ DesktopUpdatePhase(phase), progress, version.isEmpty() ? std::nullopt : std::optional(version),
            phase == 7 ? std::optional(QStringLiteral("网络错误")) : std::nullopt });
        QQmlComponent component(h.view.engine(), QUrl(QLatin1String(updates_qml::DesktopUpdateBanner)));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            { { QStringLiteral("updater"), QVariant::fromValue(&updater) }, { QStringLiteral("fallbackVersion"), QStringLiteral("9.9") },
                { QStringLiteral("dismissible"), true } }));
        auto *banner = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(banner, qPrintable(component.errorString()));
        banner->setParentItem(h.view.contentItem());
        QCOMPARE(h.text("desktop-update-title"), title);
        QCOMPARE(h.text("desktop-update-subtitle"), phase == 7 ? QStringLiteral("网络错误") : QString());
        QQuickItem *button = h.item("desktop-update-action");
        QCOMPARE(button ? button->property("label").toString() : QString(), action);
        QCOMPARE(h.item("desktop-update-progress") != nullptr, progressBar);
        QCOMPARE(h.item("desktop-update-later") != nullptr, later);
    }

    // No download page: nothing opens and nothing downloads, forced or not. A forced dialog
    // without an address would have no way on and no way out, and block every start.
    void anUpdateWithoutAPageIsNotShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("installer");
        QTest::newRow("optional") << QStringLiteral("optional_update") << true;
        QTest::newRow("forced, with an installer address") << QStringLiteral("force_update") << true;
        QTest::newRow("forced, without any address") << QStringLiteral("force_update") << false;
    }
    void anUpdateWithoutAPageIsNotShown()
    {
        QFETCH(QString, action);
        QFETCH(bool, installer);
        PromptHarness h;
        AppUpdateDecision decision = h.rig.decisionFor(QStringLiteral("setup.exe"), installerSize, 46, action);
        decision.primaryUrl.clear();
        if (!installer) {
            decision.downloadUrl.clear();
        }
        QVERIFY(!h.router.canPop());
        QVERIFY(complete(awaiting::asBool(h.prompter.showAppUpdateDialog(h.router, decision))).done);
        QVERIFY(!h.router.canPop());
        QVERIFY(!h.item("app-update-page"));
        QCOMPARE(h.rig.updater->phase(), WindowsUpdatePhase::idle);
        QCOMPARE(h.rig.installers().requestCount(QStringLiteral("setup.exe")), 0);
    }
};

VQ_TEST_MAIN(TestUpdatePrompts)
#include "tst_update_prompts.moc"
