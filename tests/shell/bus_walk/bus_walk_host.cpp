// The whole application in a window of an X display, as the host program shows it, over the local
// cloud with devcloud's demo state (demo_walk.h), for a walk over the accessibility bus
// (bus_walk.py): a screen reader and voice control reach it only through the bus, as they reach
// the real program. The host's services are the scripted ones of the in-process walks: the audio
// capture grants both sources and sends frames of silence while the app listens (the scripted
// interviewer asks its questions once sound comes), the mock-interview audio engine is
// scripted. The captcha runs in its own program over devcloud's stand-in of the captcha service.
//
//   bus_walk_host [--signed-in]   --signed-in: the demo account's login is stored before the start,
//                                 so that the application opens at Home.
//
// It prints "bus-walk-host: ready" once the root view is shown, and ends when its standard input
// ends or reads "quit": it closes the application as the window's closing does and exits 0, or 3
// when a warning of QML or of the application was logged on the way or in the tear-down (each is
// printed with "bus-walk-host: warning:").

// The host's headers before Qt's.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "demo_walk.h"

#include "app_warnings.h"
#include "fake_cloud_user.h"
#include "qml_modules.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace vq;
using namespace vq::test;

namespace {

int s_warnings = 0;
QtMessageHandler s_previousHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (failsTheTest(type, context)) {
        ++s_warnings;
        std::fprintf(stderr, "bus-walk-host: warning: %s (%s:%d)\n", qPrintable(message), context.file ? context.file : "", context.line);
    }
    if (s_previousHandler) {
        s_previousHandler(type, context, message);
    }
}

// The captcha page of this build's sources with devcloud's stand-in of the captcha service in
// place of the real one, and a program that opens it in the build's captcha program: its path.
QString captchaProgramOver(const FakeCloud &cloud, const QString &folder)
{
    QFile source(QStringLiteral(VQ_CAPTCHA_PAGE_SOURCE));
    QFile page(folder + QStringLiteral("/captcha.html"));
    QFile program(folder + QStringLiteral("/captcha"));
    if (!source.open(QIODevice::ReadOnly) || !page.open(QIODevice::WriteOnly) || !program.open(QIODevice::WriteOnly)) {
        return {};
    }
    QString html = QString::fromUtf8(source.readAll());
    html.replace(QStringLiteral("@VQ_CAPTCHA_SCRIPT_URL@"), cloud.origin() + QLatin1String(FakeUserCloud::captchaClientPath));
    html.replace(QStringLiteral("@VQ_CAPTCHA_APP_ID@"), QStringLiteral("devcloud"));
    page.write(html.toUtf8());
    // Both paths are the build's and the temporary folder's, quoted for the shell.
    const auto quoted = [](QString path) { return QLatin1Char('\'') + path.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\''); };
    program.write(QStringLiteral("#!/bin/sh\nexec %1 --page %2 \"$@\"\n").arg(quoted(QStringLiteral(VQ_CAPTCHA_PROGRAM)), quoted(page.fileName())).toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program.fileName();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmotin"));
    QCommandLineParser parser;
    const QCommandLineOption signedIn(QStringLiteral("signed-in"), QStringLiteral("Start at Home, signed in with the demo account."));
    parser.addOption(signedIn);
    parser.process(application);

    s_previousHandler = qInstallMessageHandler(countingHandler);
    registerQmlModules();

    auto walk = std::make_unique<DemoWalk>();
    ScriptedMockAudioEngine engine;
    auto audioHost = std::make_unique<host::MockInterviewAudioChannelHandler>(walk->channels.host(), engine);
    FakeUserCloud::serveCaptchaClient(walk->cloud);
    if (parser.isSet(signedIn)) {
        walk->signInBeforeStart();
    }

    // While the live screen's capture listens, a frame of the system's sound every 100 ms, as the
    // host sends them (the first may come before the session's socket is open).
    QTimer audio;
    std::int64_t sequence = 0;
    QObject::connect(&audio, &QTimer::timeout, [&] {
        if (walk->capture.listening()) {
            walk->capture.send(ScriptedCaptureHost::frame("system", sequence++, std::vector<std::uint8_t>(640, 0)));
        }
    });
    audio.start(100);

    AppEnvironment environment = environmentOver(walk->cloud, walk->folder.path(), walk->tokens);
    environment.hostMessenger = &walk->channels.app();
    environment.captchaProgram = captchaProgramOver(walk->cloud, walk->folder.path());
    walk->view.setTitle(QStringLiteral("砺言"));
    if (environment.captchaProgram.isEmpty() || !startApplication(walk->view, environment, walk->root)) {
        std::fputs("bus-walk-host: the application did not start\n", stderr);
        return 1;
    }
    std::puts("bus-walk-host: ready");
    std::fflush(stdout);

    // The walk ends the application through the standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0 || QByteArray(buffer, int(read)).contains("quit")) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    const int status = QGuiApplication::exec();
    // The application goes first, then the host's services, then the cloud.
    audio.stop();
    delete walk->root;
    walk->root = nullptr;
    // What the application's end sent the host (a live session's capture stops) is delivered and
    // answered while both sides still exist.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    audioHost.reset();
    walk.reset();
    QCoreApplication::processEvents();
    if (status != 0) {
        return status;
    }
    return s_warnings > 0 ? 3 : 0;
}
