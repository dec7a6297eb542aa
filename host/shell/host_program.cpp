#include "shell/host_program.h"

#include "audio_capture/audio_capture_controller.h"
#include "console/console.h"
#include "mock_audio/mock_audio_channel.h"
#include "screenshot/screenshot_channel.h"
#include "service/service_loader.h"
#include "shell/host_logging.h"
#include "shell/host_window.h"
#include "shell/qt_host_timer.h"
#include "shell/qt_task_runner.h"
#include "single_instance/single_instance.h"
#include "update/installer_channel.h"

#include <channels/app_entry.h>
#include <channels/in_process_messenger.h>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibrary>
#include <QPixmap>
#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include "screenshot/screen_capture_win.h"
#include "tray/notify_icon_tray_win.h"

#include <QWinEventNotifier>
#include <windows.h>
#else
#include "screenshot/screen_capture_linux.h"
#include "shell/end_signals.h"
#include "tray/status_notifier_tray_linux.h"
#endif

namespace vq::host {

namespace {

// The program's icon: the first character of its name on the brand colour, as images. Drawing it
// at start would load a bold CJK face into the raster engine for five glyphs (some 3 MiB, kept).
// The PNGs are read with their format named and no search: a file given to QIcon::addFile (or any
// reader left to find the format) first asks every installed image-format plugin whether it reads
// PNG, which loads all of them (some 1.7 MiB, kept), though Qt reads PNG itself.
QIcon programIcon()
{
    QIcon icon;
    for (const int side : { 16, 32, 48, 64, 128 }) {
        QImageReader reader(QStringLiteral(":/velmotin/icons/program_icon_%1.png").arg(side), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            qCWarning(lcHost).noquote() << "No program icon of" << side << "pixels:" << reader.errorString();
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// The app library's entry point, from `data` beside the executable. The library stays loaded for
// the rest of the process.
VelmotinAppAttach loadApp()
{
    static QLibrary library;
    library.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app")));
    auto attach = reinterpret_cast<VelmotinAppAttach>(library.resolve(velmotinAppAttachSymbol));
    if (!attach) {
        qCCritical(lcHost).noquote() << "Cannot load the application:" << library.errorString();
    }
    return attach;
}

} // namespace

int runHostProgram(int argc, char **argv, HostProgramOptions programOptions)
{
    SingleInstanceOptions instanceOptions;
    instanceOptions.windowClass = "HOST_RUNNER_WIN32_WINDOW";
    instanceOptions.windowTitle = mainWindowTitle;
    const auto instance = SingleInstance::claim(instanceOptions);
    if (instance->role() == InstanceRole::Second) {
        const bool reached = instance->activateRunning();
        qCInfo(lcHost) << (reached ? "Another instance runs: asked it to show its window"
                                   : "Another instance runs, but it could not be reached");
        return 0;
    }
    if (instance->role() == InstanceRole::Unguarded) {
        qCWarning(lcHost) << "Running without the single-instance lock";
    }

    attachConsole();
    // No web engine here: the captcha, the app's one web page, runs in a program of its own.
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The messenger outlives everything of the app, whose objects may keep their channels until the
    // process ends: it is made before the app is loaded, so it is destroyed after the app's statics.
    static auto runner = std::make_shared<QtTaskRunner>();
    static channels::InProcessMessenger messenger(runner);

    QtHostTimer guardTimer;
    const QIcon icon = programIcon();
#ifdef Q_OS_WIN
    NotifyIconTray tray(icon);
    GdiScreenCapture screenCapture;
    Win32RegionOverlayFactory overlays;
#else
    StatusNotifierTrayIcon tray(icon);
    QtScreenCapture screenCapture;
    QtRegionOverlayFactory overlays;
#endif
    // The audio services are libraries of their own, loaded when their channels are first called.
    // A failed load answers with the error each service gives when its device cannot start.
    const ServiceModuleContext serviceContext {
        &messenger.hostSide(), runner, [](const std::string &line) { qCWarning(lcHost).noquote() << QString::fromStdString(line); }
    };
    // Desktop audio capture lives until the process ends, like its channels.
    static LazyService audioCapture({ QStringLiteral("velmotin_desktop_audio_capture"),
        { desktopAudioCaptureChannelName, desktopAudioCaptureEventsChannelName }, "desktop_audio_start_failed",
        "声音采集启动失败：音频组件无法加载。" });
    std::unique_ptr<ScreenshotChannelHandler> screenshots;
    std::unique_ptr<InstallerLauncher> launcher;
    std::unique_ptr<UpdateInstallerChannelHandler> installer;
    // The mock-interview audio engine and its channel end with the main window.
    LazyService mockInterviewAudio({ QStringLiteral("velmotin_mock_interview_audio"),
        { mockInterviewAudioChannelName, mockInterviewAudioEventsChannelName }, "audio_engine_unavailable",
        "音频设备准备失败：音频组件无法加载。" });

    HostWindow::Options options;
    options.hostMessenger = &messenger.hostSide();
    options.appMessenger = &messenger.appSide();
    options.tray = &tray;
    options.guardTimer = &guardTimer;
    options.icon = icon;
    options.attachApp = programOptions.attachApp ? std::move(programOptions.attachApp)
                                                 : [](QQuickView *view, channels::BinaryMessenger *appMessenger) {
                                                       const VelmotinAppAttach attach = loadApp();
                                                       return attach && attach(view, appMessenger);
                                                   };
    options.createNativeServices = [&](HostWindow &window) {
        audioCapture.install(serviceContext);
        screenshots = std::make_unique<ScreenshotChannelHandler>(messenger.hostSide(), screenCapture, overlays);
        launcher = createInstallerLauncher(window.nativeHandle());
        installer
            = std::make_unique<UpdateInstallerChannelHandler>(messenger.hostSide(), *launcher, [&window] { window.postDestroyWindow(); });
        mockInterviewAudio.install(serviceContext);
    };
    HostWindow window(options);
    QObject::connect(&window, &HostWindow::windowDestroyed, &application, [&mockInterviewAudio] {
        mockInterviewAudio.teardown();
        QCoreApplication::exit(0);
    });
    if (!window.create()) {
        qCCritical(lcHost) << "The application did not start";
        messenger.shutdown();
        return 1;
    }

    // Later starts ask this one to show its window: it is shown here, through Qt, exactly as from
    // the tray, so that Qt always knows whether it is visible.
    const auto showForAnotherStart = [&] {
        bool asked = false;
        while (instance->takeActivation()) {
            asked = true;
        }
        if (asked) {
            qCInfo(lcHost) << "Another start asked for the window: bringing it to the front";
            window.showFromTray();
        }
    };
#ifdef Q_OS_WIN
    std::unique_ptr<QWinEventNotifier> activations;
    if (instance->activationHandle() != -1) {
        activations = std::make_unique<QWinEventNotifier>(reinterpret_cast<HANDLE>(instance->activationHandle()));
        QObject::connect(activations.get(), &QWinEventNotifier::activated, &window, showForAnotherStart);
    }
#else
    std::unique_ptr<QSocketNotifier> activations;
    if (instance->activationHandle() >= 0) {
        activations = std::make_unique<QSocketNotifier>(qintptr(instance->activationHandle()), QSocketNotifier::Read);
        QObject::connect(activations.get(), &QSocketNotifier::activated, &window, showForAnotherStart);
    }
#endif

#ifndef Q_OS_WIN
    // A signal that ends programs asks this one to quit, as the desktop's session does through Qt
    // (the window takes either as the tray's exit).
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &application, [] { QCoreApplication::quit(); });
#endif

    const int code = QGuiApplication::exec();
    // Nothing more crosses the channels: the app gets no shutdown notice.
    messenger.shutdown();
    return code;
}

} // namespace vq::host
