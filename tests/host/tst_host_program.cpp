// The program `velmotin` as a user runs it, on an X display of its own, with a stub app beside it:
// its window, the second start, the app's quit and installer hand-off, and a start that fails.
#include "audio_capture_pulse_server.h"
#include "child_process.h"
#include "status_notifier_fakes.h"
#include "suite_main.h"
#include "x11_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>


namespace {

const QString hostProgram = QStringLiteral(VQ_STUBBED_HOST);

// One run of the program, with a private runtime folder shared by the starts of one test.
class Run
{
public:
    Run(const QString &runtimeFolder, const QByteArray &stubMode = {}, const QString &pulseServer = {},
        const QString &program = hostProgram, const QString &sessionBus = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!sessionBus.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
        }
        if (!pulseServer.isEmpty()) {
            environment.insert(QStringLiteral("PULSE_SERVER"), pulseServer);
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        environment.insert(QStringLiteral("VELMOTIN_STUB_APP"), QString::fromUtf8(stubMode));
        process.setProcessEnvironment(environment);
        process.setProgram(program);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        vq::test::endWithTheTest(process);
        process.start();
    }

    ~Run()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Everything the program wrote to stderr so far.
    QByteArray log()
    {
        m_log += process.readAllStandardError();
        return m_log;
    }

    QProcess process;

private:
    QByteArray m_log;
};

// The names of the top-level windows on the display, as the X server knows them.
QString windowTree()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
    if (!xwininfo.waitForFinished(10000)) {
        return {};
    }
    return QString::fromUtf8(xwininfo.readAllStandardOutput());
}

} // namespace

class TestHostProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs an X display of its own (run through run_with_xvfb.sh)");
        }
        QVERIFY2(QFile::exists(hostProgram), qPrintable(hostProgram));
    }

    void startsWithItsWindowAndASecondStartBringsItToTheFront()
    {
        QTemporaryDir runtime;
        Run first(runtime.path());
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains("vq.Host: Main window shown"), 30000);
        QVERIFY(first.log().contains("stub-app: attached"));
        // The window and tray icon come up without loading any image-format plugin: Qt reads
        // the icon's PNGs itself.
        QVERIFY2(first.log().contains("stub-app: image format plugins at attach: none\n"), first.log().constData());
        QVERIFY2(first.log().contains("stub-app: window icon sizes: 16x16 32x32 48x48 64x64 128x128\n"), first.log().constData());

        if (!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(windowTree().contains(QStringLiteral("\"砺言\"")), 10000);
        }

        // The app's screenshot of the primary display is an image of the screen's size.
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains("stub-app: screenshot"), 10000);
        QVERIFY2(first.log().contains("stub-app: screenshot 1280x800"), first.log().constData());

        Run second(runtime.path());
        QVERIFY(second.process.waitForFinished(30000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY(second.log().contains("asked it to show its window"));
        QVERIFY(!second.log().contains("stub-app"));
        QTRY_VERIFY(first.log().contains("Another start asked for the window"));
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    // Qt draws only into a window that is shown; until the app's first frame is drawn the window
    // must still not be seen: it is shown fully transparent, and made opaque with that frame.
    void nothingIsSeenBeforeTheAppsFirstFrame()
    {
        vq::host::test::XDisplay display;
        QVERIFY(display.connected());
        QTemporaryDir runtime;
        Run run(runtime.path(), "hold-first-frame");
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("stub-app: first frame held"), 30000);
        const xcb_window_t window = display.windowNamed(QStringLiteral("砺言"));
        QVERIFY(window != 0);
        QVERIFY(display.viewable(window));
        QCOMPARE(display.opacity(window).value_or(0xFFFFFFFFU), 0U);
        QVERIFY2(!run.log().contains("Main window shown"), run.log().constData());

        run.process.write("\n");
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("vq.Host: Main window shown"), 30000);
        const QByteArray log = run.log();
        QVERIFY2(log.indexOf("stub-app: first frame drawn") >= 0, log.constData());
        QVERIFY(log.indexOf("stub-app: first frame drawn") < log.indexOf("vq.Host: Main window shown"));
        QCOMPARE(display.opacity(window).value_or(0xFFFFFFFFU), 0xFFFFFFFFU);
        QVERIFY(display.viewable(window));
    }

    // A window in the tray comes back on top of the others and with the focus, from a second start
    // and from the tray icon; its close button then hides it again.
    void windowInTheTrayComesBackRaisedAndActive()
    {
        using namespace vq::host::test;
        PrivateBus bus;
        if (!bus.start()) {
            QSKIP(qPrintable(bus.error()));
        }
        Desktop desktop(bus.connect(QStringLiteral("desktop")), true);
        XDisplay display;
        QVERIFY(display.connected());
        QTemporaryDir runtime;
        Run first(runtime.path(), {}, {}, hostProgram, bus.address());
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains("vq.Host: Main window shown"), 30000);
        const xcb_window_t window = display.windowNamed(QStringLiteral("砺言"));
        QVERIFY(window != 0);
        QVERIFY(display.viewable(window));

        // The close button: to the tray.
        display.close(window);
        QTRY_VERIFY_WITH_TIMEOUT(!display.viewable(window), 10000);
        const xcb_window_t other = display.coverWithAnotherWindow();
        QTRY_COMPARE(display.focus(), other);

        Run second(runtime.path(), {}, {}, hostProgram, bus.address());
        QVERIFY(second.process.waitForFinished(30000));
        QCOMPARE(second.process.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(display.viewable(window), 10000);
        QTRY_VERIFY(display.above(window, other));
        QTRY_COMPARE(display.focus(), window);

        display.close(window);
        QTRY_VERIFY_WITH_TIMEOUT(!display.viewable(window), 10000);

        // A click on the tray icon.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.watcher->registrations().size(), 1, 10000);
        const QString item = desktop.watcher->registrations().constFirst();
        const xcb_window_t another = display.coverWithAnotherWindow();
        QTRY_COMPARE(display.focus(), another);
        const QDBusMessage clicked = call(desktop.bus, item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"), { 0, 0 });
        QCOMPARE(clicked.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(display.viewable(window), 10000);
        QTRY_VERIFY(display.above(window, another));
        QTRY_COMPARE(display.focus(), window);

        display.close(window);
        QTRY_VERIFY_WITH_TIMEOUT(!display.viewable(window), 10000);
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void quitFromTheAppEndsTheProgramWithZero()
    {
        QTemporaryDir runtime;
        Run run(runtime.path(), "quit");
        QVERIFY(run.process.waitForFinished(30000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        const QByteArray log = run.log();
        QVERIFY2(log.contains("stub-app: quit answered"), log.constData());
        QVERIFY(log.indexOf("stub-app: quit answered") < log.indexOf("vq.Host: Main window destroyed"));

        // The lock went with it: the next start is the running one.
        Run next(runtime.path(), "quit");
        QVERIFY(next.process.waitForFinished(30000));
        QVERIFY(next.log().contains("stub-app: attached"));
    }

    void installerHandOffStartsTheInstallerAndEnds()
    {
        QTemporaryDir runtime;
        QTemporaryDir downloads;
        const QString installer = downloads.filePath(QStringLiteral("VasterQuill-Setup-8.exe"));
        const QString marker = downloads.filePath(QStringLiteral("installer-ran"));
        {
            QFile script(installer);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
        }
        QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        Run run(runtime.path(), "install:" + installer.toUtf8());
        QVERIFY(run.process.waitForFinished(30000));
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY2(run.log().contains("stub-app: install answered"), run.log().constData());
        QTRY_VERIFY(QFile::exists(marker));
    }

    void refusedInstallerKeepsTheProgramRunning()
    {
        QTemporaryDir runtime;
        Run run(runtime.path(), "install:relative/setup.exe");
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("stub-app: install refused windows_update_invalid_path"), 30000);
        QCOMPARE(run.process.state(), QProcess::Running);
    }

    // The audio services cost nothing until they are used: the window comes up without the audio
    // system's client, its codecs and the echo canceller; the first call of each audio channel
    // brings its libraries, and the call works. Qt Widgets is never loaded, not even by the tray.
    void audioLibrariesLoadOnTheirFirstCall()
    {
        vq::host::test::CapturePulseServer pulse;
        if (!pulse.start()) {
            QSKIP(qPrintable(QStringLiteral("no PulseAudio daemon: ") + pulse.error()));
        }
        QTemporaryDir runtime;
        Run run(runtime.path(), "audio", pulse.server());
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("stub-app: mapped after mock audio:"), 30000);
        const QByteArray log = run.log();
        QVERIFY2(log.contains("stub-app: mapped before audio: none\n"), log.constData());
        QVERIFY2(log.contains("stub-app: capture permissions microphone_granted=true\n"), log.constData());
        QVERIFY2(log.contains("stub-app: mapped after capture: libpulse libsndfile\n"), log.constData());
        QVERIFY2(log.contains("stub-app: mock audio support voiceProcessingAvailable=true\n"), log.constData());
        QVERIFY2(log.contains("stub-app: mapped after mock audio: libpulse libwebrtc_audio_processing libsndfile\n"), log.constData());
        QVERIFY(log.contains("vq.Host: Service loaded: velmotin_desktop_audio_capture"));
        QVERIFY(log.contains("vq.Host: Service loaded: velmotin_mock_interview_audio"));
        QCOMPARE(run.process.state(), QProcess::Running);
    }

    // A service library that cannot be loaded answers its calls with the service's start error;
    // the program keeps running.
    void missingServiceLibraryAnswersWithAnError()
    {
        QTemporaryDir copy;
        QVERIFY(QDir().mkpath(copy.filePath(QStringLiteral("data"))));
        const QString program = copy.filePath(QStringLiteral("velmotin"));
        QVERIFY(QFile::copy(hostProgram, program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(QFileInfo(hostProgram).dir().filePath(QStringLiteral("data/libapp.so")),
            copy.filePath(QStringLiteral("data/libapp.so"))));

        QTemporaryDir runtime;
        Run run(runtime.path(), "audio", {}, program);
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("stub-app: mapped after mock audio:"), 30000);
        const QByteArray log = run.log();
        QVERIFY2(log.contains("stub-app: capture permissions error desktop_audio_start_failed\n"), log.constData());
        QVERIFY2(log.contains("stub-app: mock audio support error audio_engine_unavailable\n"), log.constData());
        QVERIFY2(log.contains("stub-app: mapped after mock audio: none\n"), log.constData());
        QVERIFY(log.contains("Cannot load the service velmotin_desktop_audio_capture"));
        QCOMPARE(run.process.state(), QProcess::Running);
    }

    // On a desktop with a notification area the program puts its icon there, with no widgets:
    // the area's watcher learns of it, reads it, and the menu's "退出砺言" ends the program.
    void trayIconOnADesktopWithANotificationArea()
    {
        using namespace vq::host::test;
        PrivateBus bus;
        if (!bus.start()) {
            QSKIP(qPrintable(bus.error()));
        }
        Desktop desktop(bus.connect(QStringLiteral("desktop")), true);
        QTemporaryDir runtime;
        Run run(runtime.path(), "audio", {}, hostProgram, bus.address());
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("stub-app: mapped before audio:"), 30000);
        QVERIFY2(run.log().contains("stub-app: mapped before audio: none\n"), run.log().constData());
        QVERIFY(!run.log().contains("No tray icon"));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.watcher->registrations().size(), 1, 10000);
        const QString item = desktop.watcher->registrations().constFirst();
        QCOMPARE(item, QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(run.process.processId()));
        QCOMPARE(busProperty(desktop.bus, item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                     QStringLiteral("Title"))
                     .toString(),
            QStringLiteral("砺言"));

        const QDBusMessage clicked = call(desktop.bus, item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("Event"), { 3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u });
        QCOMPARE(clicked.type(), QDBusMessage::ReplyMessage);
        QVERIFY(run.process.waitForFinished(30000));
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY(run.log().contains("vq.Host: Main window destroyed"));
    }

    // Where the lock cannot be made (no runtime folder it may write to), the program runs all the
    // same, without the single-instance rule.
    void runsWithoutTheLockWhereItCannotBeMade()
    {
        QTemporaryDir runtime;
        const QString missing = runtime.filePath(QStringLiteral("missing/folder"));
        Run run(missing);
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains("vq.Host: Main window shown"), 30000);
        QVERIFY2(run.log().contains("Running without the single-instance lock"), run.log().constData());
        QCOMPARE(run.process.state(), QProcess::Running);
    }

    void appThatCannotStartEndsWithOne()
    {
        QTemporaryDir runtime;
        Run run(runtime.path(), "fail");
        QVERIFY(run.process.waitForFinished(30000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 1);
        QVERIFY(!run.log().contains("Main window shown"));
    }
};

VQ_TEST_GUILESS_MAIN(TestHostProgram)
#include "tst_host_program.moc"
