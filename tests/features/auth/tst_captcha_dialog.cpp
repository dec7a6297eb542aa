// The captcha dialog with a real web view: a stand-in page posts messages on the CaptchaBridge
// channel and the dialog reports them. Runs under Xvfb with the web engine's sandbox switched off
// (test environment only).
#include "accessibility.h"
#include "auth/view_models/captcha_view_model.h"
#include "auth_qml.h"
#include "qml_modules.h"
#include "login_harness.h"

#include "l10n/localization.h"
#include "qml/display_settings.h"
#include "auth/data/html_loader.h"
#include "platform/web_engine_accessibility.h"

#include "fake_cloud_user.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <memory>


using namespace vq;

namespace {

// Generous: the first page of a run starts the web engine's processes.
constexpr int kPageTimeoutMs = 30000;

// The stand-in page running `script` (with post(message) at hand).
QString standInPage(const QString &script)
{
    QFile file(QStringLiteral(VQ_TEST_DATA_DIR "/captcha_stand_in.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("/*SCRIPT*/"), script);
}

// A stand-in captcha page running `script`, written into `dir`; its path.
QString writeStandInPage(const QTemporaryDir &dir, const QString &script)
{
    QFile file(dir.filePath(QStringLiteral("captcha.html")));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(standInPage(script).toUtf8());
    return file.fileName();
}

// The application's own captcha page, configured as a devcloud build configures it: it loads
// `cloud`'s stand-in of the captcha service's client, which shows a pass and a cancel button.
QString devcloudCaptchaPage(const vq::test::FakeCloud &cloud)
{
    QFile source(QStringLiteral(VQ_CAPTCHA_PAGE_TEMPLATE));
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(source.readAll())
        .replace(QStringLiteral("@VQ_CAPTCHA_SCRIPT_URL@"), cloud.url(QString::fromLatin1(vq::test::FakeUserCloud::captchaClientPath)))
        .replace(QStringLiteral("@VQ_CAPTCHA_APP_ID@"), QStringLiteral("devcloud"));
}

// The first node shown under `from` (itself included, depth first) with this role and name, or null.
QAccessibleInterface *findAccessibleNode(QAccessibleInterface *from, QAccessible::Role role, const QString &name)
{
    return vq::test::findAccessibleUnder(from, [&](QAccessibleInterface *node) { return node->role() == role && node->text(QAccessible::Name) == name; });
}

// The tree under `from`, one node a line (for a failure's message).
QString accessibleTree(QAccessibleInterface *from, int depth = 0)
{
    if (!from || !from->isValid()) {
        return {};
    }
    QString dump = QString(depth * 2, u' ') + vq::test::accessibleSummary(from) + u'\n';
    for (int i = 0; i < from->childCount(); ++i) {
        dump += accessibleTree(from->child(i), depth + 1);
    }
    return dump;
}

// The sign-in screens asking through the real dialog over a stand-in page.
struct LoginRig {
    LoginRig(const QString &script, QSize size)
        : harness(vq::test::LoginHarness::Options{size, QStringLiteral("zh"), false, writeStandInPage(dir, script)})
    {
    }
    QTemporaryDir dir;
    vq::test::LoginHarness harness;
};

// One dialog over one page, shown in its own window.
struct DialogRig {
    // A whole page in place of the stand-in.
    struct Page {
        QString html;
    };

    // A null `script`: the page cannot be loaded.
    explicit DialogRig(const QString &script, const QString &language = QStringLiteral("zh"))
        : DialogRig(Page { script.isNull() ? QString() : standInPage(script) }, language)
    {
    }

    // A null page: the page cannot be loaded.
    explicit DialogRig(const Page &page, const QString &language = QStringLiteral("zh"))
    {
        QFile file(page.html.isNull() ? QStringLiteral("/nonexistent/captcha.html") : dir.filePath(QStringLiteral("captcha.html")));
        if (!page.html.isNull() && file.open(QIODevice::WriteOnly)) {
            file.write(page.html.toUtf8());
            file.close();
        }
        loader = std::make_unique<HtmlLoader>(file.fileName());
        viewModel = std::make_unique<CaptchaViewModel>(*loader, language);
        addAppQmlImportPath(*view.engine());
        Localization::of(*view.engine())->setLanguageCode(language);
        view.setInitialProperties({ { QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get()) } });
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VQ_TEST_DATA_DIR "/CaptchaDialogHarness.qml")));
        view.show();
        dialog = view.rootObject() ? view.rootObject()->property("dialog").value<QObject *>() : nullptr;
    }

    // Opens the dialog; it loads its page at once.
    void open() const { QMetaObject::invokeMethod(dialog, "open"); }

    QTemporaryDir dir;
    std::unique_ptr<HtmlLoader> loader;
    std::unique_ptr<CaptchaViewModel> viewModel;
    QQuickView view;
    QObject *dialog = nullptr;
};

// The captcha program's window: its content (the dialog filling the window) in a view sized to
// it, as the program shows it, over one page; the dialog opens at once.
struct WindowRig {
    WindowRig(const QString &html, bool compact)
    {
        QFile file(dir.filePath(QStringLiteral("captcha.html")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(html.toUtf8());
            file.close();
        }
        loader = std::make_unique<HtmlLoader>(file.fileName());
        viewModel = std::make_unique<CaptchaViewModel>(*loader, QStringLiteral("zh"));
        addAppQmlImportPath(*view.engine());
        Localization::of(*view.engine())->setLanguageCode(QStringLiteral("zh"));
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}, {QStringLiteral("compact"), compact}});
        view.setSource(QUrl(QLatin1String(vq::auth_qml::CaptchaWindowContent)));
        content = view.rootObject();
    }

    QTemporaryDir dir;
    std::unique_ptr<HtmlLoader> loader;
    std::unique_ptr<CaptchaViewModel> viewModel;
    QQuickView view;
    QQuickItem *content = nullptr;
};

} // namespace

class TestCaptchaDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    // Each kind of message reaches the dialog's owner as one success or one error.
    void pageMessages_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signal"); // success or error
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("pass") << "post({ ret: 0, ticket: 't-1', randstr: 'r-1', errorCode: null });"
                              << "zh"
                              << "success" << QStringList { "t-1", "r-1" };
        QTest::newRow("cancel") << "post({ ret: 4 });"
                                << "zh"
                                << "error" << QStringList { "User cancelled captcha" };
        QTest::newRow("service error") << "post({ ret: 2, errorCode: 1001 });"
                                       << "zh"
                                       << "error" << QStringList { "1001" };
        QTest::newRow("not JSON") << "post('hello');"
                                  << "zh"
                                  << "error" << QStringList { "FormatException: Captcha message is not JSON" };
        QTest::newRow("pass without a ticket") << "post({ ret: 0, randstr: 'r-1' });"
                                               << "zh"
                                               << "error" << QStringList { "FormatException: Captcha message \"ticket\" must be a text" };
        QTest::newRow("posted later") << "setTimeout(function () { post({ ret: 0, ticket: 't-2', randstr: 'r-2' }); }, 50);"
                                      << "zh"
                                      << "success" << QStringList { "t-2", "r-2" };
        // The page learns the language from its options.
        QTest::newRow("English") << "post({ ret: 2, errorCode: sdkOptions.userLanguage || 'default' });"
                                 << "en"
                                 << "error" << QStringList { "en" };
        QTest::newRow("Chinese") << "post({ ret: 2, errorCode: sdkOptions.userLanguage || 'default' });"
                                 << "zh"
                                 << "error" << QStringList { "default" };
        // The page sees postMessage and nothing else, and cannot replace it.
        QTest::newRow("only postMessage")
            << "try { window.CaptchaBridge = null; } catch (e) {} post({ ret: 2, errorCode: Object.keys(CaptchaBridge).join(',') });"
            << "zh"
            << "error" << QStringList { "postMessage" };
    }
    void pageMessages()
    {
        QFETCH(QString, script);
        QFETCH(QString, language);
        QFETCH(QString, signal);
        QFETCH(QStringList, arguments);

        DialogRig rig(script, language);
        QVERIFY2(rig.dialog, qPrintable(QDebug::toString(rig.view.errors())));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        rig.open();

        QSignalSpy &expected = signal == QLatin1String("success") ? succeeded : failed;
        QVERIFY(expected.wait(kPageTimeoutMs));
        QCOMPARE(succeeded.count() + failed.count(), 1);
        QStringList received;
        for (const QVariant &argument : expected.first()) {
            received.append(argument.toString());
        }
        QCOMPARE(received, arguments);
    }

    // The application's own captcha page, configured as a devcloud build configures it: it loads
    // the stand-in of the captcha service's client from the loopback cloud, whose pass button
    // answers with the captcha pair the fake cloud accepts.
    void realPageWithDevcloudCaptcha()
    {
        vq::test::FakeCloud cloud;
        vq::test::FakeUserCloud::serveCaptchaClient(cloud);
        const QString page = devcloudCaptchaPage(cloud);
        QVERIFY(!page.isEmpty());
        DialogRig rig(DialogRig::Page { page });
        QVERIFY2(rig.dialog, qPrintable(QDebug::toString(rig.view.errors())));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        rig.open();
        auto *webView = rig.view.rootObject()->findChild<QObject *>(QStringLiteral("captcha-web-view"));
        QVERIFY(webView);

        // The button appears once the client has loaded; press it as a user would.
        const QString press = QStringLiteral("var b = document.getElementById('devcloud-captcha-pass'); if (b) b.click();");
        QTRY_VERIFY_WITH_TIMEOUT(
            (QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, press)), succeeded.count() == 1), kPageTimeoutMs);
        QCOMPARE(succeeded.first().at(0).toString(), QString::fromLatin1(vq::test::FakeUserCloud::validTicket));
        QCOMPARE(succeeded.first().at(1).toString(), QString::fromLatin1(vq::test::FakeUserCloud::validRandstr));
        QCOMPARE(cloud.requestsTo("GET", QString::fromLatin1(vq::test::FakeUserCloud::captchaClientPath)).size(), 1);
    }

    // With a screen reader on, the page is in the dialog's tree, named as the dialog is titled, and
    // so are the captcha's own buttons, named in the dialog's language. The web engine offers a
    // reader no press on a page's control, only focus: Tab from the dialog's own controls into the
    // page, the reader's focus on the button, and Space (as the reader's user presses it) end the
    // captcha as a click does. The dialog's own controls are named in that language and pressable.
    void screenReaderReachesThePageButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("signal"); // success or error
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("names"); // the page, Retry, Close

        const QStringList zh { QStringLiteral("安全验证"), QStringLiteral("重试"), QStringLiteral("关闭") };
        const QStringList en { QStringLiteral("Security check"), QStringLiteral("Retry"), QStringLiteral("Close") };
        const QStringList passed { QStringLiteral("fake-captcha-ticket"), QStringLiteral("fake-captcha-randstr") };
        const QStringList cancelled { QStringLiteral("User cancelled captcha") };
        QTest::newRow("pass") << "zh" << "通过" << "success" << passed << zh;
        QTest::newRow("cancel") << "zh" << "取消" << "error" << cancelled << zh;
        QTest::newRow("pass, English") << "en" << "Pass" << "success" << passed << en;
        QTest::newRow("cancel, English") << "en" << "Cancel" << "error" << cancelled << en;
    }
    void screenReaderReachesThePageButtons()
    {
        QFETCH(QString, language);
        QFETCH(QString, button);
        QFETCH(QString, signal);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, names);

        vq::test::FakeCloud cloud;
        vq::test::FakeUserCloud::serveCaptchaClient(cloud);
        DialogRig rig(DialogRig::Page { devcloudCaptchaPage(cloud) }, language);
        QVERIFY2(rig.dialog, qPrintable(QDebug::toString(rig.view.errors())));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        rig.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&rig.view));
        rig.open();
        // A reader's bridge comes on once the window shows and is asked for its tree (Windows), or
        // once the accessibility bus answers (Linux). (Qt 6.4's engine misses a reader that was
        // already on when the engine itself started: its first page then stays empty for it.)
        vq::test::ScreenReaderOn reader;

        const QStringList frame = vq::test::accessibleTableMismatches(rig.view.contentItem(),
            { { QStringLiteral("captcha-retry"), QAccessible::Button, names.at(1), { vq::test::kPress } },
                { QStringLiteral("captcha-close"), QAccessible::Button, names.at(2), { vq::test::kPress } } });
        QVERIFY2(frame.isEmpty(), qPrintable(frame.join(u'\n')));

        // The page's tree arrives from the engine once the page has loaded and shown the buttons.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&rig.view);
        const auto pageButton = [&] { return findAccessibleNode(window, QAccessible::Button, button); };
        QTRY_VERIFY2_WITH_TIMEOUT(pageButton(), qPrintable(accessibleTree(window)), kPageTimeoutMs);
        QVERIFY2(findAccessibleNode(window, QAccessible::WebDocument, names.at(0)), qPrintable(accessibleTree(window)));

        auto *webView = rig.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("captcha-web-view"));
        QVERIFY(webView);
        for (int i = 0; i < 6 && !(rig.view.activeFocusItem() && webView->isAncestorOf(rig.view.activeFocusItem())); ++i) {
            QTest::keyClick(&rig.view, Qt::Key_Tab);
        }
        QVERIFY(rig.view.activeFocusItem() && webView->isAncestorOf(rig.view.activeFocusItem()));
        QAccessibleActionInterface *actions = pageButton()->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY_WITH_TIMEOUT(pageButton() && pageButton()->state().focused, kPageTimeoutMs);
        QTest::keyClick(&rig.view, Qt::Key_Space);

        QSignalSpy &expected = signal == QLatin1String("success") ? succeeded : failed;
        QTRY_COMPARE_WITH_TIMEOUT(expected.count(), 1, kPageTimeoutMs);
        QCOMPARE(succeeded.count() + failed.count(), 1);
        QStringList received;
        for (const QVariant &argument : expected.first()) {
            received.append(argument.toString());
        }
        QCOMPARE(received, arguments);
    }

    // The keyboard starts on the page, on its first control: a screen reader's user is on "通过"
    // as the captcha opens, with no Tab first. The reader's focus moves the page's focus only,
    // not the window's: Space then presses the control the reader put its focus on ("取消").
    void keyboardStartsOnThePagesFirstControl()
    {
        vq::test::FakeCloud cloud;
        vq::test::FakeUserCloud::serveCaptchaClient(cloud);
        DialogRig rig(DialogRig::Page { devcloudCaptchaPage(cloud) });
        QVERIFY2(rig.dialog, qPrintable(QDebug::toString(rig.view.errors())));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        rig.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&rig.view));
        rig.open();
        vq::test::ScreenReaderOn reader;

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&rig.view);
        const auto pageButton = [&](const QString &name) { return findAccessibleNode(window, QAccessible::Button, name); };
        QTRY_VERIFY2_WITH_TIMEOUT(pageButton(QStringLiteral("通过")) && pageButton(QStringLiteral("通过"))->state().focused,
                                  qPrintable(accessibleTree(window)), kPageTimeoutMs);
        auto *webView = rig.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("captcha-web-view"));
        QVERIFY(webView);
        QVERIFY(rig.view.activeFocusItem() && (rig.view.activeFocusItem() == webView || webView->isAncestorOf(rig.view.activeFocusItem())));

        QAccessibleActionInterface *cancel = pageButton(QStringLiteral("取消"))->actionInterface();
        QVERIFY(cancel);
        cancel->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY_WITH_TIMEOUT(pageButton(QStringLiteral("取消")) && pageButton(QStringLiteral("取消"))->state().focused, kPageTimeoutMs);
        QTest::keyClick(&rig.view, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kPageTimeoutMs);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("User cancelled captcha"));
        QCOMPARE(succeeded.count(), 0);
    }

    // In the captcha program's window a screen reader reads the page's buttons where they are
    // drawn: a click at the middle of the place it reads for one presses it, on the wide and the
    // compact window. The window's dialog is named by its title, which reads as a heading, and
    // its own controls offer a press.
    void windowReadsThePageWhereItIsDrawn_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("pass") << false << QStringLiteral("通过") << QStringLiteral("success");
        QTest::newRow("cancel") << false << QStringLiteral("取消") << QStringLiteral("error");
        QTest::newRow("pass, compact") << true << QStringLiteral("通过") << QStringLiteral("success");
    }
    void windowReadsThePageWhereItIsDrawn()
    {
        QFETCH(bool, compact);
        QFETCH(QString, button);
        QFETCH(QString, outcome);

        vq::test::FakeCloud cloud;
        vq::test::FakeUserCloud::serveCaptchaClient(cloud);
        WindowRig rig(devcloudCaptchaPage(cloud), compact);
        QVERIFY2(rig.content, qPrintable(QDebug::toString(rig.view.errors())));
        QSignalSpy finished(rig.content, SIGNAL(finished(QString, QString, QString)));
        rig.view.show();
        rig.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&rig.view));
        QMetaObject::invokeMethod(rig.content, "openDialog");
        vq::test::ScreenReaderOn reader;

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&rig.view);
        const auto pageButton = [&] { return findAccessibleNode(window, QAccessible::Button, button); };
        QTRY_VERIFY2_WITH_TIMEOUT(pageButton() && !pageButton()->rect().isEmpty(), qPrintable(accessibleTree(window)), kPageTimeoutMs);
        QStringList problems;
        if (!findAccessibleNode(window, QAccessible::Dialog, QStringLiteral("安全验证"))) {
            problems << QStringLiteral("no dialog is named \"安全验证\"");
        }
        if (!findAccessibleNode(window, QAccessible::Heading, QStringLiteral("安全验证"))) {
            problems << QStringLiteral("the title \"安全验证\" reads as no heading");
        }
        problems << vq::test::accessibleTableMismatches(rig.view.contentItem(),
            {{QStringLiteral("captcha-retry"), QAccessible::Button, QStringLiteral("重试"), {vq::test::kPress}},
             {QStringLiteral("captcha-close"), QAccessible::Button, QStringLiteral("关闭"), {vq::test::kPress}}});

        const QRect place = pageButton()->rect();
        auto *webView = rig.content->findChild<QQuickItem *>(QStringLiteral("captcha-web-view"));
        QVERIFY(webView);
        QTest::mouseClick(&rig.view, Qt::LeftButton, {}, rig.view.mapFromGlobal(place.center()));
        if (!QTest::qWaitFor([&] { return finished.count() == 1; }, 10000)) {
            problems << QStringLiteral("a click at the middle of where \"%1\" reads, (%2,%3 %4×%5), did nothing; the window is at (%6,%7), "
                                       "the page %8 px below its top")
                            .arg(button).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                            .arg(rig.view.x()).arg(rig.view.y()).arg(webView->mapToScene(QPointF(0, 0)).y());
        }
        if (!problems.isEmpty()) {
            problems << accessibleTree(window);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(finished.first().first().toString(), outcome);
    }

    // Messages that come after the owner closed the dialog are not reported.
    void closedDialogReportsNothing()
    {
        DialogRig rig(QStringLiteral("post({ ret: 4 }); post({ ret: 2, errorCode: 'late' });"));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        QSignalSpy handled(rig.viewModel.get(), &CaptchaViewModel::failed);
        // As the screens do: close at the first outcome.
        connect(rig.dialog, SIGNAL(error(QString)), rig.dialog, SLOT(close()));
        rig.open();

        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, kPageTimeoutMs);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("User cancelled captcha"));
        QCOMPARE(rig.dialog->property("opened").toBool(), false);
    }

    // The close button closes without a callback; what the page posts afterwards goes nowhere.
    void closeButtonClosesQuietly()
    {
        DialogRig rig(QStringLiteral(
            "post({ ret: 2, errorCode: 'first' }); setTimeout(function () { post({ ret: 0, ticket: 't', randstr: 'r' }); }, 300);"));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        QSignalSpy handled(rig.viewModel.get(), &CaptchaViewModel::succeeded);
        rig.open();
        QVERIFY(failed.wait(kPageTimeoutMs));

        auto *close = rig.view.rootObject()->findChild<QObject *>(QStringLiteral("captcha-close"));
        QVERIFY(close);
        QMetaObject::invokeMethod(close, "clicked");
        QCOMPARE(rig.dialog->property("opened").toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kPageTimeoutMs);
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(failed.count(), 1);
    }

    // 380 x 420, or 320 x 360 in a compact window.
    void sizeFollowsTheLayout()
    {
        DialogRig rig(QStringLiteral("post({ ret: 4 });"));
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        rig.open();
        QTRY_COMPARE(rig.dialog->property("width").toReal(), 380.0);
        QCOMPARE(rig.dialog->property("height").toReal(), 420.0);
        rig.view.resize(600, 600);
        QTRY_COMPARE(rig.dialog->property("width").toReal(), 320.0);
        QCOMPARE(rig.dialog->property("height").toReal(), 360.0);
    }

    // The page cannot take the view elsewhere; it goes on running and reporting.
    void pageCannotNavigateAway()
    {
        DialogRig rig(QStringLiteral("setTimeout(function () { window.location.href = 'http://127.0.0.1:9/elsewhere'; }, 0);"
                                     "setTimeout(function () { post({ ret: 0, ticket: 'still-here', randstr: 'r' }); }, 400);"));
        QSignalSpy succeeded(rig.dialog, SIGNAL(success(QString, QString)));
        rig.open();
        QVERIFY(succeeded.wait(kPageTimeoutMs));
        QCOMPARE(succeeded.first().at(0).toString(), QStringLiteral("still-here"));
    }

    // Retry loads the page again from the start.
    void retryReloadsThePage()
    {
        DialogRig rig(QStringLiteral("post({ ret: 2, errorCode: 'try again' });"));
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        rig.open();
        QVERIFY(failed.wait(kPageTimeoutMs));

        auto *retry = rig.view.rootObject()->findChild<QObject *>(QStringLiteral("captcha-retry"));
        QVERIFY(retry);
        QMetaObject::invokeMethod(retry, "clicked");
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, kPageTimeoutMs);
        QCOMPARE(failed.at(1).at(0).toString(), QStringLiteral("try again"));
    }

    // The login screen asks through the dialog: a passed captcha's ticket goes out with the code
    // request; a captcha cancelled in the page says so and sends nothing; the close button ends it
    // quietly. The dialog is gone afterwards in every case.
    void loginScreenAsksThroughTheDialog_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("closeByButton");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("toasts");
        const QString pass = QStringLiteral("post({ ret: 0, ticket: '%1', randstr: '%2' });")
                                 .arg(QLatin1String(vq::test::FakeUserCloud::validTicket),
                                      QLatin1String(vq::test::FakeUserCloud::validRandstr));
        QTest::newRow("passed") << pass << false << 1 << QStringList();
        QTest::newRow("cancelled in the page") << QStringLiteral("post({ ret: 4 });") << false << 0
                                               << QStringList{QStringLiteral("验证失败")};
        QTest::newRow("closed") << QString(QStringLiteral("")) << true << 0 << QStringList();
    }
    void loginScreenAsksThroughTheDialog()
    {
        QFETCH(QString, script);
        QFETCH(bool, closeByButton);
        QFETCH(int, requests);
        QFETCH(QStringList, toasts);
        using vq::test::LoginHarness;
        LoginRig rig(script, vq::test::kWideWindow);
        LoginHarness &h = rig.harness;
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        LoginHarness::type(h.item(screen, "phone-field"), vq::test::kLoginDigits);
        auto *captcha = LoginHarness::stateOf(screen)->property("captcha").value<QObject *>();
        QSignalSpy openChanged(captcha, SIGNAL(openChanged()));
        h.click(h.item(screen, "get-code-button"));
        QCOMPARE(openChanged.count(), 1);
        QVERIFY(screen->findChild<QObject *>(QStringLiteral("captcha-dialog")));
        if (closeByButton) {
            QQuickItem *close = nullptr;
            QTRY_VERIFY((close = h.screen("captcha-close")));
            h.click(close);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!captcha->property("open").toBool(), kPageTimeoutMs);
        QTRY_VERIFY(!screen->findChild<QObject *>(QStringLiteral("captcha-dialog")));
        QTRY_COMPARE(h.rig.users().codeRecipients().size(), requests);
        QTRY_COMPARE(h.toasts.errorToasts, toasts);
        QTRY_COMPARE(bool(h.item(screen, "expanded-code-step")), requests > 0);
        if (requests > 0) {
            QCOMPARE(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/login_sms/request_code")).size(), 1);
        }
    }

    // The code page's resend asks through the dialog too.
    void codePageResendsThroughTheDialog()
    {
        using vq::test::LoginHarness;
        const QString pass = QStringLiteral("post({ ret: 0, ticket: '%1', randstr: '%2' });")
                                 .arg(QLatin1String(vq::test::FakeUserCloud::validTicket),
                                      QLatin1String(vq::test::FakeUserCloud::validRandstr));
        LoginRig rig(pass, vq::test::kCompactWindow);
        LoginHarness &h = rig.harness;
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        LoginHarness::type(h.item(screen, "phone-field"), vq::test::kLoginDigits);
        h.click(h.item(screen, "get-code-button"));
        QQuickItem *codeScreen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((codeScreen = h.screen("login-code-screen")), kPageTimeoutMs);
        QTRY_VERIFY(h.settled());
        h.advanceSeconds(60);
        h.click(h.item(codeScreen, "resend-button"));
        QTRY_COMPARE_WITH_TIMEOUT(h.rig.users().codeRecipients().size(), 2, kPageTimeoutMs);
        QTRY_COMPARE(LoginHarness::stateOf(codeScreen)->property("secondsLeft").toInt(), 60);
        QTRY_VERIFY(!codeScreen->findChild<QObject *>(QStringLiteral("captcha-dialog")));
    }

    // A page that cannot be loaded ends in the error callback.
    void unloadablePage()
    {
        DialogRig rig { QString() };
        QSignalSpy failed(rig.dialog, SIGNAL(error(QString)));
        rig.open();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(0).toString().contains(QStringLiteral("Unable to load asset")));
    }
};

int main(int argc, char **argv)
{
    // The web engine must be set up before the application object exists, told (as the captcha
    // program tells it) to show its pages to a screen reader.
    vq::showWebPagesToScreenReaders();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestCaptchaDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captcha_dialog.moc"
