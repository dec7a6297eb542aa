// A stand-in for the application library, so the real host program can be run in tests without
// the app's screens: it shows an empty view, reports over stderr what it got from the host (the
// window's icon sizes, and which image-format plugins the host had loaded when it attached the app), and
// does what the test asks through VELMOTIN_STUB_APP (test-only):
//   "fail"          the app cannot start;
//   "quit"          after the screenshot, call "quit" on the window channel;
//   "install:PATH"  after the screenshot, hand PATH to the update installer;
//   "audio"         after the screenshot, say which audio and widget libraries are mapped, call
//                   the desktop capture's "checkPermissions" and the mock-interview engine's
//                   "checkSupport", and say again after each;
//   "hold-first-frame"  say when the first frame is about to be drawn, then hold it until a line
//                   comes on standard input, and say when it has been drawn.
#include <channels/app_entry.h>
#include <channels/method_channel.h>

#include <QByteArray>
#include <QIcon>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickView>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace vq::channels;

namespace {

void say(const QByteArray &line)
{
    std::fprintf(stderr, "stub-app: %s\n", line.constData());
    std::fflush(stderr);
}

QByteArray describeScreenshot(const MethodReply &reply)
{
    if (const auto *error = std::get_if<MethodError>(&reply)) {
        return "screenshot failed " + QByteArray::fromStdString(error->code);
    }
    const auto *success = std::get_if<MethodSuccess>(&reply);
    const auto *url = success ? success->value.getIf<std::string>() : nullptr;
    const QByteArray prefix = "data:image/png;base64,";
    if (!url || !QByteArray::fromStdString(*url).startsWith(prefix)) {
        return "screenshot failed: no data URL";
    }
    const QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(*url).mid(prefix.size())), "PNG");
    if (image.isNull()) {
        return "screenshot failed: not a PNG";
    }
    return "screenshot " + QByteArray::number(image.width()) + "x" + QByteArray::number(image.height());
}

// Which of the libraries the program must not load before their first use (the audio libraries)
// or at all (Qt Widgets) are in this process now, from its own memory map: their names, or "none".
QByteArray mappedLibraries()
{
    static const QList<QByteArray> watched { "libpulse.so", "libwebrtc_audio_processing", "libsndfile.so", "libQt6Widgets.so" };
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return "unreadable";
    }
    const QByteArray all = maps.readAll();
    QList<QByteArray> found;
    for (const QByteArray &name : watched) {
        if (all.contains("/" + name)) {
            found.append(name.left(name.indexOf(".so") < 0 ? name.size() : name.indexOf(".so")));
        }
    }
    return found.isEmpty() ? QByteArray("none") : found.join(' ');
}

// The image-format plugins in this process now (their file names), or "none".
QByteArray mappedImageFormatPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return "unreadable";
    }
    QList<QByteArray> found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        const QByteArray name = at < 0 ? QByteArray() : line.mid(at + qsizetype(qstrlen("/imageformats/")));
        if (!name.isEmpty() && !found.contains(name)) {
            found.append(name);
        }
    }
    std::sort(found.begin(), found.end());
    return found.isEmpty() ? QByteArray("none") : found.join(' ');
}

QByteArray describeMapValue(const MethodReply &reply, const std::string &key)
{
    if (const auto *error = std::get_if<MethodError>(&reply)) {
        return "error " + QByteArray::fromStdString(error->code);
    }
    const auto *success = std::get_if<MethodSuccess>(&reply);
    const EncodableValue *value = success ? success->value.find(key) : nullptr;
    const bool *flag = value ? value->getIf<bool>() : nullptr;
    return flag ? QByteArray(key.c_str()) + "=" + (*flag ? "true" : "false") : "no " + QByteArray(key.c_str());
}

void checkAudio(BinaryMessenger *messenger)
{
    say("mapped before audio: " + mappedLibraries());
    MethodChannel(*messenger, "com.tesvard.vasterquill/desktop_audio_capture")
        .invokeMethod("checkPermissions", {}, [messenger](const MethodReply &reply) {
            say("capture permissions " + describeMapValue(reply, "microphone_granted"));
            say("mapped after capture: " + mappedLibraries());
            MethodChannel(*messenger, "com.tesvard.vasterquill/mock_interview_audio")
                .invokeMethod("checkSupport", {}, [](const MethodReply &support) {
                    say("mock audio support " + describeMapValue(support, "voiceProcessingAvailable"));
                    say("mapped after mock audio: " + mappedLibraries());
                });
        });
}

} // namespace

extern "C" Q_DECL_EXPORT bool velmotin_app_attach(QQuickView *view, BinaryMessenger *messenger)
{
    const QByteArray mode = qgetenv("VELMOTIN_STUB_APP");
    if (mode == "fail") {
        say("refusing to start");
        return false;
    }
    view->setColor(QColor(0xFF203040));
    say("attached");
    if (mode == "hold-first-frame") {
        const auto once = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection);
        QObject::connect(
            view, &QQuickWindow::beforeRendering, view,
            [] {
                say("first frame held");
                char line = 0;
                while (::read(STDIN_FILENO, &line, 1) == 1 && line != '\n') {
                }
            },
            once);
        QObject::connect(view, &QQuickWindow::frameSwapped, view, [] { say("first frame drawn"); }, once);
    }
    say("image format plugins at attach: " + mappedImageFormatPlugins());
    QList<QByteArray> iconSizes;
    for (const QSize &size : view->icon().availableSizes()) {
        iconSizes.append(QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    }
    say("window icon sizes: " + (iconSizes.isEmpty() ? QByteArray("none") : iconSizes.join(' ')));
    MethodChannel(*messenger, "com.tesvard.vasterquill/desktop_screenshot")
        .invokeMethod("capturePrimaryDisplay", {}, [messenger, mode](const MethodReply &reply) {
            say(describeScreenshot(reply));
            if (mode == "quit") {
                MethodChannel(*messenger, "com.tesvard.vasterquill/desktop_window").invokeMethod("quit", {}, [](const MethodReply &r) {
                    say(std::holds_alternative<MethodSuccess>(r) ? "quit answered" : "quit failed");
                });
            } else if (mode == "audio") {
                checkAudio(messenger);
            } else if (mode.startsWith("install:")) {
                MethodChannel(*messenger, "com.tesvard.vasterquill/windows_update_installer")
                    .invokeMethod("installAndExit", EncodableMap { { "path", mode.mid(8).toStdString() } }, [](const MethodReply &r) {
                        if (const auto *error = std::get_if<MethodError>(&r)) {
                            say("install refused " + QByteArray::fromStdString(error->code));
                        } else {
                            say("install answered");
                        }
                    });
            }
        });
    return true;
}
