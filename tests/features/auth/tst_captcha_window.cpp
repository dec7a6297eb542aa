// The captcha in its own program: the real program runs a stand-in page in its web view and hands
// the outcome back over its standard output; the application's side turns it into one signal.
// Runs under Xvfb, like the dialog's own test.
#include "auth/view_models/captcha_window.h"
#include "login_harness.h"
#include "qml_modules.h"

#include "fake_cloud_user.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace vq;

namespace {

// Generous: each window starts the web engine's processes anew.
constexpr int kPageTimeoutMs = 60000;

// A stand-in page running `script` (with post(message) at hand), written into `dir`; its path.
QString writeStandInPage(const QTemporaryDir &dir, const QString &script)
{
    QFile source(QStringLiteral(VQ_TEST_DATA_DIR "/captcha_stand_in.html"));
    QFile page(dir.filePath(QStringLiteral("captcha.html")));
    if (!source.open(QIODevice::ReadOnly) || !page.open(QIODevice::WriteOnly)) {
        return {};
    }
    page.write(QString::fromUtf8(source.readAll()).replace(QStringLiteral("/*SCRIPT*/"), script).toUtf8());
    return page.fileName();
}

CaptchaWindowProgram programWithPage(const QString &page)
{
    return {QStringLiteral(VQ_CAPTCHA_PROGRAM), {QStringLiteral("--page"), page}};
}

// One window's signals.
struct Spies {
    explicit Spies(CaptchaWindow &window)
        : succeeded(&window, &CaptchaWindow::succeeded)
        , failed(&window, &CaptchaWindow::failed)
        , dismissed(&window, &CaptchaWindow::dismissed)
    {
    }
    [[nodiscard]] int total() const { return int(succeeded.count() + failed.count() + dismissed.count()); }
    QSignalSpy succeeded;
    QSignalSpy failed;
    QSignalSpy dismissed;
};

} // namespace

class TestCaptchaWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        vq::registerQmlModules();
#ifdef VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS
        // Under AddressSanitizer the programs this suite starts inherit these options, not the
        // suite's own: the captcha program hosts the web engine, whose library has no names for its
        // frames (its allocations kept at exit cannot be told apart by function) and which, with the
        // full stack read at every allocation the suite's leak check needs, takes minutes to show a
        // page. The program runs instrumented all the same.
        qputenv("ASAN_OPTIONS", VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS);
        // The suite's own windows draw without OpenGL there: reading a full stack at every
        // allocation, the leak check's unwinder and the GL driver's threads deadlock on the
        // unwinder's lock. (The captcha program keeps OpenGL: the web engine needs it.)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
    }

    // What the page posts reaches the application as one signal with the page's words; the
    // window's language reaches the page's options.
    void pageOutcomes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("pass") << "post({ ret: 0, ticket: 't-1', randstr: 'r-1', errorCode: null });"
                              << "zh"
                              << "succeeded" << QStringList{"t-1", "r-1"};
        QTest::newRow("cancel") << "post({ ret: 4 });"
                                << "zh"
                                << "failed" << QStringList{"User cancelled captcha"};
        QTest::newRow("service error, English") << "post({ ret: 2, errorCode: sdkOptions.userLanguage || 'default' });"
                                                << "en"
                                                << "failed" << QStringList{"en"};
        QTest::newRow("text with a line break") << "post({ ret: 0, ticket: 'a\\nb \"c\"', randstr: '随机' });"
                                                << "zh"
                                                << "succeeded" << QStringList{"a\nb \"c\"", "随机"};
    }
    void pageOutcomes()
    {
        QFETCH(QString, script);
        QFETCH(QString, language);
        QFETCH(QString, signal);
        QFETCH(QStringList, arguments);

        QTemporaryDir dir;
        CaptchaWindow window(programWithPage(writeStandInPage(dir, script)), language, false);
        Spies spies(window);
        window.open();
        QTRY_COMPARE_WITH_TIMEOUT(spies.total(), 1, kPageTimeoutMs);
        QSignalSpy &expected = signal == QLatin1String("succeeded") ? spies.succeeded : spies.failed;
        QCOMPARE(expected.count(), 1);
        QStringList received;
        for (const QVariant &argument : expected.first()) {
            received.append(argument.toString());
        }
        QCOMPARE(received, arguments);
    }

    // The application closes the window (even before it has shown): no answer.
    void closedByTheApplication()
    {
        QTemporaryDir dir;
        const QString page = writeStandInPage(dir, QStringLiteral("setTimeout(function () { post({ ret: 0, ticket: 't', randstr: 'r' }); }, 60000);"));
        CaptchaWindow window(programWithPage(page), QStringLiteral("zh"), true);
        Spies spies(window);
        window.open();
        window.close();
        QTRY_COMPARE_WITH_TIMEOUT(spies.dismissed.count(), 1, kPageTimeoutMs);
        QCOMPARE(spies.total(), 1);
    }

    // A program that cannot run, or ends without a word, is a failure; one that ends normally
    // without a word was closed without an answer.
    void programEndings_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("signal");
        QTest::newRow("missing") << "/nonexistent/captcha"
                                 << "failed";
        QTest::newRow("fails") << "/bin/false"
                               << "failed";
        QTest::newRow("ends quietly") << "/bin/true"
                                      << "dismissed";
    }
    void programEndings()
    {
        QFETCH(QString, program);
        QFETCH(QString, signal);
        CaptchaWindow window({program, {}}, QStringLiteral("zh"), false);
        Spies spies(window);
        QSignalSpy ended(&window, &CaptchaWindow::ended);
        window.open();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(spies.total(), 1);
        QCOMPARE((signal == QLatin1String("failed") ? spies.failed : spies.dismissed).count(), 1);
    }

    // The sign-in screen asks through the window: the passed captcha's ticket goes out with the
    // code request, and the code step opens.
    void loginScreenAsksThroughTheWindow()
    {
        using vq::test::LoginHarness;
        QTemporaryDir dir;
        const QString pass = QStringLiteral("post({ ret: 0, ticket: '%1', randstr: '%2' });")
                                 .arg(QLatin1String(vq::test::FakeUserCloud::validTicket), QLatin1String(vq::test::FakeUserCloud::validRandstr));
        LoginHarness::Options options{vq::test::kWideWindow, QStringLiteral("zh"), false};
        options.captchaWindow = programWithPage(writeStandInPage(dir, pass));
        LoginHarness h(options);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = h.screen("login-screen")));
        LoginHarness::type(h.item(screen, "phone-field"), vq::test::kLoginDigits);
        auto *captcha = LoginHarness::stateOf(screen)->property("captcha").value<QObject *>();
        h.click(h.item(screen, "get-code-button"));
        QVERIFY(captcha->property("open").toBool());
        // No dialog in this window: the captcha shows in its own.
        QVERIFY(!h.screen("captcha-dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(!captcha->property("open").toBool(), kPageTimeoutMs);
        QTRY_COMPARE(h.rig.users().codeRecipients().size(), 1);
        QTRY_VERIFY(h.item(screen, "expanded-code-step"));
    }

    // As root (as in a container) the web engine's sandbox cannot run: the program runs the engine
    // without it, says so, and the page still answers.
    void runsWithoutTheSandboxAsRoot()
    {
        if (::geteuid() != 0) {
            QSKIP("runs as root only");
        }
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VQ_CAPTCHA_PROGRAM),
                      {QStringLiteral("--page"), writeStandInPage(dir, QStringLiteral("post({ ret: 0, ticket: 't', randstr: 'r' });"))});
        QVERIFY(program.waitForFinished(kPageTimeoutMs));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), QByteArray("{\"outcome\":\"success\",\"randstr\":\"r\",\"ticket\":\"t\"}\n"));
        QVERIFY(program.readAllStandardError().contains("without its sandbox"));
    }
};

int main(int argc, char **argv)
{
    // No web engine here: only the captcha program loads it.
    QGuiApplication app(argc, argv);
    TestCaptchaWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captcha_window.moc"
