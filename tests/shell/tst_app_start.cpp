#include "app_start.h"
#include "qml_modules.h"
#include "account/api/user_api.h"
#include "auth/view_models/captcha_window.h"
#include "auth/data/auth_repository.h"
#include "copilot/view_models/copilot_view_model_factory.h"
#include "api/api_errors.h"
#include "await_task.h"
#include "fake_cloud_resume_import.h"
#include "fake_cloud_user.h"
#include "qml/notifications/notification_manager.h"
#include "quick_items.h"
#include "resumes/import/resume_import_coordinator.h"
#include "storage/app_settings_provider.h"
#include "storage/json_file_preferences_store.h"
#include "app_router.h"
#include "image_format_plugins.h"
#include "patience.h"
#include "suite_main.h"
#include "updates/updater/desktop_auto_updater.h"
#include "updates/updater/windows_app_updater.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>
#include <utility>

#include <unistd.h>

using namespace vq;

using vq::test::imageFormatPlugins;

namespace {

// One start of the application in an offscreen window, against the fake cloud, with its own
// application-support folder and token storage.
struct Start {
    Start()
    {
        // The app of this build sends its own version headers.
        test::ClientExpectations expectations;
        expectations.appVersion = QStringLiteral(VQ_APP_VERSION);
        expectations.buildNumber = QStringLiteral(VQ_APP_BUILD_NUMBER);
        cloud.setExpectations(expectations);
    }

    QTemporaryDir folder;
    test::FakeCloud cloud;
    std::shared_ptr<test::InMemorySecureTokenStore> tokens = std::make_shared<test::InMemorySecureTokenStore>();
    QQuickView view;
    AppRoot *root = nullptr;
    // The captcha's own program; none: the start names no program.
    QString captchaProgram;
    // The version host; none: the test environment's (a loopback port that refuses).
    QUrl versionHost;

    void storePreferences(const QByteArray &json) const
    {
        QFile file(folder.filePath(QStringLiteral("shared_preferences.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    bool run()
    {
        AppEnvironment environment = test::environmentOver(cloud, folder.path(), tokens);
        environment.captchaProgram = captchaProgram;
        if (!versionHost.isEmpty()) {
            environment.versionHost = versionHost;
        }
        return test::startApplication(view, environment, root);
    }

    // Signed in with a new account of this phone.
    void signInBeforeStart(const QString &phone)
    {
        auto &users = cloud.area<test::FakeUserCloud>();
        tokens->stored = users.issueToken(users.addAccount(phone, QStringLiteral("pw")));
    }

    QQuickItem *shown(const char *name) const { return test::findShownItem(view.contentItem(), QLatin1String(name)); }
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = shown(name)) != nullptr; }) ? found : nullptr;
    }
    // Clicks the item's centre once the page transitions are over (the navigator takes no input
    // while one runs), the layout is polished and the item takes input.
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "no item to click");
        QTRY_VERIFY(shown("root-navigator") && !shown("root-navigator")->property("busy").toBool());
        QTRY_VERIFY(target->isEnabled());
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    // The error toasts' texts (or the others'), oldest first.
    QStringList toasts(bool errors) const
    {
        const auto *toasts = static_cast<FlashNotificationManager &>(root->registry().get<NotificationManager>()).toasts();
        QStringList texts;
        for (int row = 0; row < toasts->rowCount(); ++row) {
            const QModelIndex index = toasts->index(row);
            if (index.data(ToastListModel::ErrorRole).toBool() == errors) {
                texts.append(index.data(ToastListModel::TextRole).toString());
            }
        }
        return texts;
    }
    QStringList errorToasts() const { return toasts(true); }
    QStringList infoToasts() const { return toasts(false); }

    QString storedLocale() const
    {
        return JsonFilePreferencesStore(folder.filePath(QStringLiteral("shared_preferences.json")))
            .getString(QStringLiteral("app_locale"))
            .value_or(QString());
    }
};

// The Image items under `item` that show a picture file (from the "asset" image provider or a
// file of their own), and how many of them are ready.
std::pair<int, int> filePictures(QQuickItem *item)
{
    std::pair<int, int> counts{0, 0};
    const QUrl source = item->inherits("QQuickImageBase") ? item->property("source").toUrl() : QUrl();
    if (!source.isEmpty() && source.host() != QLatin1String("icon")) {
        ++counts.first;
        counts.second += item->property("status").toInt() == 1; // Image.Ready
    }
    for (QQuickItem *child : item->childItems()) {
        const auto [all, ready] = filePictures(child);
        counts.first += all;
        counts.second += ready;
    }
    return counts;
}

// The names of the process's threads other than this one (the main thread), from /proc.
QStringList otherThreads()
{
    QStringList names;
    const QString self = QString::number(gettid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (task != self && comm.open(QIODevice::ReadOnly)) {
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
        }
    }
    names.sort();
    return names;
}

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    // The landing draws a JPEG, SVGs and PNGs. Qt Quick's first reading of a picture file loads
    // every installed image-format plugin (memory kept for the life of the process): the start
    // loads the JPEG and SVG plugins alone, and every picture of the landing is still drawn.
    // First of the suite: a plugin that an earlier test loaded would stay.
    void landingLoadsOnlyTheImageFormatPluginsOfItsPictures()
    {
        QCOMPARE(imageFormatPlugins(), QStringList());
        Start start;
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        // The product logo and the six meeting platforms' logos at least.
        QTRY_VERIFY(filePictures(start.view.contentItem()).first >= 7);
        const auto [all, ready] = filePictures(start.view.contentItem());
        QCOMPARE(ready, all);
        QCOMPARE(imageFormatPlugins(), (QStringList{QStringLiteral("libqjpeg.so"), QStringLiteral("libqsvg.so")}));
    }

    // A start registers the QML types of the modules its pages import, not those of every feature:
    // signed out, the landing's; the sign-in's and the mock interview's wait for a page that imports
    // them. (Read through the meta-type registry, which the registration of a QML type fills: asking
    // the QML type registry about a module would make it an empty one.) Before Home's start in this
    // suite: registered types stay for the life of the process.
    void aSignedOutStartRegistersTheTypesOfItsPagesAlone()
    {
        const auto registered = [](const char *type) { return QMetaType::fromName(type).isValid(); };
        Start start;
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        QVERIFY(registered("vq::LandingViewModel*"));
        QVERIFY(!registered("vq::LoginPageServices*"));
        QVERIFY(!registered("vq::MockInterviewWorkbenchScreenState*"));

        // The sign-in page brings its module's types, and is shown.
        start.root->router()->go(QStringLiteral("/login"));
        QTRY_VERIFY(registered("vq::LoginPageServices*"));
        QTRY_VERIFY(start.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("login-screen")));
        QCOMPARE(start.root->router()->location(), QStringLiteral("/login"));
        QVERIFY(!registered("vq::MockInterviewWorkbenchScreenState*"));
    }

    // Home's pictures too (the phone relay's icons): its start adds no other plugin.
    void homeLoadsNoOtherImageFormatPlugin()
    {
        Start start;
        start.tokens->stored = QStringLiteral("tok-home-1");
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/"));
        // The phone relay card's three icons at least.
        QTRY_VERIFY(filePictures(start.view.contentItem()).first >= 3);
        const auto [all, ready] = filePictures(start.view.contentItem());
        QCOMPARE(ready, all);
        const QStringList allowed{QStringLiteral("libqjpeg.so"), QStringLiteral("libqsvg.so")};
        for (const QString &plugin : imageFormatPlugins()) {
            QVERIFY2(allowed.contains(plugin), qPrintable(imageFormatPlugins().join(u' ')));
        }
    }

    void signedOutFirstStartShowsLandingInChinese()
    {
        Start start;
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        // After the first frame the language is stored.
        QTRY_COMPARE(start.storedLocale(), QStringLiteral("zh"));
        QCOMPARE(start.root->registry().get<AppSettingsProvider>().languageCode(), QStringLiteral("zh"));
    }

    void storedEnglishAppliesAfterTheFirstFrame()
    {
        Start start;
        start.storePreferences("{\"app_locale\":\"en\",\"app_font_scale\":1.2}");
        QVERIFY(start.run());
        auto &settings = start.root->registry().get<AppSettingsProvider>();
        QTRY_COMPARE(settings.languageCode(), QStringLiteral("en"));
        QCOMPARE(settings.fontScale(), 1.2);
        QCOMPARE(start.storedLocale(), QStringLiteral("en"));
    }

    // Start-up runs inside the host's attach call: it must process no event (a nested event loop
    // there lets the host's timers and channel messages in before the application exists).
    void startProcessesNoEvent()
    {
        Start start;
        bool delivered = false;
        QObject context;
        QMetaObject::invokeMethod(&context, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        QVERIFY(start.run());
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered);
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
    }

    void storedTokenOpensHome()
    {
        Start start;
        start.tokens->stored = QStringLiteral("tok-home-1");
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/"));
    }

    // The hosts beyond the API are the environment's: the version host, whose document's banner
    // Home shows, and the main node, which the live screen's view model measures.
    void theVersionHostAndTheMainNodeAreTheEnvironments()
    {
        Start start;
        start.signInBeforeStart(QStringLiteral("+8613800138000"));
        start.versionHost = QUrl(start.cloud.origin() + QStringLiteral("/"));
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/"));
        // Home reads the document among its other requests; on a busy machine that takes a while.
        QTRY_VERIFY_WITH_TIMEOUT(start.shown("home-banner"), test::patient(60000));
        QCOMPARE(start.shown("home-banner")->property("title").toString(), QStringLiteral("新版本上线，欢迎体验！"));
        QCOMPARE(start.cloud.requestsTo("GET", QStringLiteral("/")).size(), 1);

        const std::unique_ptr<CopilotViewModel> copilot = start.root->registry().get<CopilotViewModelFactory>().create(buildPlatform());
        // Four requests, each given up after three seconds without an answer.
        QVERIFY(test::awaitTask(copilot->measureInterviewEdgeLatencies(), test::patient(60000)));
        // One request opens the connection, three are samples.
        QCOMPARE(start.cloud.requestsTo("GET", QStringLiteral("/ping")).size(), 4);
        QVERIFY(copilot->mainNodeLatency().latencyMs.has_value());
    }

    // A control's tooltip in the running application is drawn in the theme: white text on ink.
    void tooltipsAreDrawnInTheTheme()
    {
        Start start;
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        QQmlComponent component(start.view.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                          "Item { width: 40; height: 40; property bool shown: false\n"
                          "       ToolTip.text: \"复制\"; ToolTip.visible: shown; readonly property var tip: ToolTip.toolTip }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *control = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(control, qPrintable(component.errorString()));
        control->setParentItem(start.view.rootObject());
        control->setProperty("shown", true);
        QObject *tip = control->property("tip").value<QObject *>();
        QVERIFY(tip);
        QTRY_VERIFY(tip->property("opened").toBool());
        QCOMPARE(tip->property("background").value<QQuickItem *>()->property("color").value<QColor>(), QColor(QStringLiteral("#17120E")));
        QCOMPARE(tip->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(), QColor(QStringLiteral("#FFFFFF")));
        control->setProperty("shown", false);
    }

    // A login that expires while a page covers the shell (字体 over 设置), the keychain removing the
    // token later, as the system's does: the sign-in page is all that is left, and Escape and the
    // system back lead from it to the landing page, never back to the account's pages.
    void anExpiredLoginOverACoveringPageLeavesOnlyTheSignIn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }
    void anExpiredLoginOverACoveringPageLeavesOnlyTheSignIn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Start start;
        auto &users = start.cloud.area<test::FakeUserCloud>();
        const QString token = users.issueToken(users.addAccount(QStringLiteral("+8613800138000"), QStringLiteral("pw")));
        start.tokens->stored = token;
        QVERIFY(start.run());
        AppRouter *router = start.root->router();
        QTRY_COMPARE(router->location(), QStringLiteral("/"));
        router->go(QStringLiteral("/settings"));
        QTRY_VERIFY(test::findShownItem(start.view.contentItem(), QStringLiteral("settings-screen")));
        router->push(QStringLiteral("/settings/font-size"));
        QTRY_VERIFY(test::findShownItem(start.view.contentItem(), QStringLiteral("font-size-screen")));
        QCOMPARE(router->location(), QStringLiteral("/settings/font-size"));

        start.tokens->removals.close();
        users.revokeToken(token);
        const auto profile = test::awaitTask(start.root->registry().get<UserApi>().getProfile());
        QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
        QTRY_COMPARE(router->location(), QStringLiteral("/login"));
        const auto *toasts = static_cast<FlashNotificationManager &>(start.root->registry().get<NotificationManager>()).toasts();
        QCOMPARE(toasts->rowCount(), 1);
        QCOMPARE(toasts->index(0).data(ToastListModel::TextRole).toString(), QStringLiteral("登录已过期，请重新登录"));
        // The keychain's removal lands; the sign-out is announced.
        start.tokens->removals.release();
        QTRY_VERIFY(!start.tokens->stored);
        QTRY_VERIFY(test::findShownItem(start.view.contentItem(), QStringLiteral("login-screen")));

        QTest::keyClick(&start.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(router->location(), QStringLiteral("/landing"));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *navigator = test::findShownItem(start.view.contentItem(), QStringLiteral("root-navigator"));
            return navigator && !navigator->property("busy").toBool();
        }));
        QVERIFY(!router->canPop());
        QVERIFY(test::findShownItem(start.view.contentItem(), QStringLiteral("landing-screen")));
        QVERIFY(!test::findShownItem(start.view.contentItem(), QStringLiteral("settings-screen")));
    }

    // The root view keeps resume imports in step with the sign-in state: a signed-in start
    // recovers the account's imports, a return to the foreground recovers again (an import the
    // cloud has begun meanwhile shows), a sign-out forgets them and stops recovering, and a
    // sign-in recovers the new account's.
    void resumeImportsFollowTheSignInState()
    {
        Start start;
        auto &users = start.cloud.area<test::FakeUserCloud>();
        auto &imports = start.cloud.area<test::FakeResumeImportCloud>();
        const QString first = users.addAccount(QStringLiteral("+8613900139000"), QStringLiteral("pw"));
        const QString second = users.addAccount(QStringLiteral("+8613800138000"), QStringLiteral("pw"));
        start.tokens->stored = users.issueToken(first);
        const auto recoveries = [&start] {
            int count = 0;
            for (const auto &request : start.cloud.requestsTo("GET", QStringLiteral("/api/resumes/import_jobs"))) {
                count += request.queryValue(QStringLiteral("recoverable")) == QLatin1String("true");
            }
            return count;
        };
        // Imports that the cloud ended (failed: nothing more is asked of them).
        const QString atStart = QStringLiteral("0b3c9a3e-5d0f-4c61-9f3b-1d2e3f4a5b01");
        imports.fail(imports.addJob(atStart, first), QStringLiteral("无法识别简历内容"));
        QVERIFY(start.run());
        auto &coordinator = start.root->registry().get<ResumeImportCoordinator>();
        QTRY_VERIFY_WITH_TIMEOUT(coordinator.sessionForRequest(atStart), test::patient(5000));

        const QString whileAway = QStringLiteral("0b3c9a3e-5d0f-4c61-9f3b-1d2e3f4a5b02");
        imports.fail(imports.addJob(whileAway, first), QStringLiteral("无法识别简历内容"));
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator.sessionForRequest(whileAway), test::patient(5000));

        auto &auth = start.root->registry().get<AuthRepository>();
        QVERIFY(test::awaitTask(auth.logout())->isOk());
        QTRY_VERIFY_WITH_TIMEOUT(coordinator.sessions().isEmpty(), test::patient(5000));
        const int signedOut = recoveries();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);

        const QString ofTheNextAccount = QStringLiteral("0b3c9a3e-5d0f-4c61-9f3b-1d2e3f4a5b03");
        imports.fail(imports.addJob(ofTheNextAccount, second), QStringLiteral("无法识别简历内容"));
        QVERIFY(test::awaitTask(auth.passwordLogin(QStringLiteral("+8613800138000"), QStringLiteral("pw")))->isOk());
        QTRY_VERIFY_WITH_TIMEOUT(coordinator.sessionForRequest(ofTheNextAccount), test::patient(5000));
        QVERIFY(!coordinator.sessionForRequest(atStart));
        // Signed out, the return to the foreground asked for nothing.
        QCOMPARE(recoveries(), signedOut + 1);
    }

    // 设置 → 账号与安全 → 获取验证码 asks the captcha in the captcha's own program, as the sign-in
    // pages do (the application itself never starts the web engine): the program's pass goes out
    // with the code request, the code is sent to the account's phone and the resend countdown runs.
    // The program here is a stand-in that passes at once and notes how it was started.
    void accountSecurityAsksTheCaptchaProgramForItsCode()
    {
        Start start;
        const QString arguments = start.folder.filePath(QStringLiteral("captcha-arguments"));
        QFile program(start.folder.filePath(QStringLiteral("captcha")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\nprintf '%s\\n' '"
                      + CaptchaWindow::successLine(QLatin1String(test::FakeUserCloud::validTicket),
                                                   QLatin1String(test::FakeUserCloud::validRandstr))
                      + "'\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        start.captchaProgram = program.fileName();
        start.signInBeforeStart(QStringLiteral("+8613800138000"));
        QVERIFY(start.run());
        AppRouter *router = start.root->router();
        QTRY_COMPARE(router->location(), QStringLiteral("/"));
        router->go(QStringLiteral("/settings"));
        QVERIFY(start.waitFor("settings-screen"));
        router->push(QStringLiteral("/settings/account-security"));
        QQuickItem *screen = start.waitFor("account-security-screen");
        QVERIFY(screen);
        QQuickItem *button = start.waitFor("security-code-button");
        QVERIFY(button);

        start.click(button);
        auto &users = start.cloud.area<test::FakeUserCloud>();
        QTRY_COMPARE(users.codeRecipients(), QStringList{QStringLiteral("+8613800138000")});
        const auto requests = start.cloud.requestsTo("POST", QStringLiteral("/api/user/password/request_code"));
        QCOMPARE(requests.size(), 1);
        QTRY_COMPARE(start.infoToasts(), QStringList{QStringLiteral("验证码已发送")});
        QTRY_COMPARE(button->property("label").toString(), QStringLiteral("60秒后重新发送"));
        QCOMPARE(start.errorToasts(), QStringList());
        QFile asked(arguments);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        const QStringList words = QString::fromUtf8(asked.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(words.join(u' ').contains(QStringLiteral("--language zh")), qPrintable(words.join(u' ')));
    }

    // A start without the captcha's program (and without the web engine this process never set
    // up) cannot show a captcha: the code buttons of the sign-in page and of 账号与安全 say that
    // the check failed (the sign-in page) or do nothing (账号与安全), and the application goes on.
    void aCaptchaWithoutItsProgramFailsWithoutEndingTheApplication_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("sign-in page") << false << QStringList{QStringLiteral("验证失败")};
        QTest::newRow("account security") << true << QStringList();
    }
    void aCaptchaWithoutItsProgramFailsWithoutEndingTheApplication()
    {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, errors);
        Start start;
        if (signedIn) {
            start.signInBeforeStart(QStringLiteral("+8613800138000"));
        }
        QVERIFY(start.run());
        AppRouter *router = start.root->router();
        QQuickItem *screen = nullptr;
        QQuickItem *button = nullptr;
        if (signedIn) {
            QTRY_COMPARE(router->location(), QStringLiteral("/"));
            router->go(QStringLiteral("/settings"));
            QVERIFY(start.waitFor("settings-screen"));
            router->push(QStringLiteral("/settings/account-security"));
            QVERIFY((screen = start.waitFor("account-security-screen")));
            QVERIFY((button = start.waitFor("security-code-button")));
        } else {
            QTRY_COMPARE(router->location(), QStringLiteral("/landing"));
            router->go(QStringLiteral("/login"));
            QVERIFY((screen = start.waitFor("login-screen")));
            QQuickItem *phone = start.waitFor("phone-field");
            QVERIFY(phone);
            QVERIFY(phone->setProperty("text", QStringLiteral("13800138000")));
            QVERIFY((button = start.waitFor("get-code-button")));
        }
        QObject *captcha = screen->property("screenState").value<QObject *>()->property("captcha").value<QObject *>();
        QVERIFY(captcha);
        QSignalSpy settled(captcha, SIGNAL(settled()));
        const char *said = "No captcha program, and no web engine in this process: the captcha cannot be shown";

        QTest::ignoreMessage(QtWarningMsg, said);
        start.click(button);
        QTRY_COMPARE(settled.count(), 1);
        QTRY_COMPARE(start.errorToasts(), errors);
        QVERIFY(!start.shown("captcha-dialog"));
        QVERIFY(start.cloud.requestsTo("POST", QStringLiteral("/api/user/password/request_code")).isEmpty());
        QVERIFY(start.cloud.requestsTo("POST", QStringLiteral("/api/user/login_sms/request_code")).isEmpty());
        // The page is still there and answers again.
        QVERIFY(start.shown(signedIn ? "account-security-screen" : "login-screen"));
        QTest::ignoreMessage(QtWarningMsg, said);
        start.click(button);
        QTRY_COMPARE(settled.count(), 2);
    }

    // Once the application and its window have gone, no thread of theirs runs on: not the pool
    // that drew its frames and ran its work, not the network's, not the QML loader's. (A thread
    // still ending as the process exits races the leak check's stop of every thread.) Only Qt
    // Test's watchdog is left beside the main thread.
    void theApplicationLeavesNoThreadBehind()
    {
        const QStringList before = otherThreads();
        {
            Start start;
            start.signInBeforeStart(QStringLiteral("+8613900139000"));
            QVERIFY(start.run());
            QVERIFY(start.waitFor("home-screen"));
            QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/"));
            QVERIFY(QTest::qWaitForWindowExposed(&start.view));
            QVERIFY(!start.view.grabWindow().isNull());
            QVERIFY(otherThreads() != before);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY2(otherThreads() == before, qPrintable(QStringLiteral("left: ") + otherThreads().join(QStringLiteral(", "))
                                                          + QStringLiteral("; before: ") + before.join(QStringLiteral(", "))));
    }

    // The updaters exist before the first view, idle: start-up itself checks nothing.
    void theUpdatersExistBeforeTheFirstViewAndCheckNothing()
    {
        Start start;
        QVERIFY(start.run());
        QVERIFY(start.root->registry().isCreated<DesktopAutoUpdater>());
        QVERIFY(start.root->registry().isCreated<WindowsAppUpdater>());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        QCOMPARE(start.root->registry().get<WindowsAppUpdater>().state(), WindowsUpdateState());
        QCOMPARE(start.root->registry().get<DesktopAutoUpdater>().state(), DesktopUpdateState());
        QVERIFY(start.cloud.requestsTo("POST", QStringLiteral("/api/app/update/check")).isEmpty());
    }
};

VQ_TEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
