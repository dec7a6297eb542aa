// The Linux stand-in's screen capture and region overlay on a real X display: the pixels come from
// the X server, the overlay is a real window driven by mouse and key events.
#include "screenshot/screen_capture_linux.h"
#include "screenshot/screenshot_channel.h"
#include "shell/qt_task_runner.h"
#include "suite_main.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

using namespace vq::host;
using namespace vq::channels;

namespace {

QImage decode(const std::string &url)
{
    const QByteArray text = QByteArray::fromStdString(url);
    const QByteArray prefix = "data:image/png;base64,";
    if (!text.startsWith(prefix)) {
        return {};
    }
    return QImage::fromData(QByteArray::fromBase64(text.mid(prefix.size())), "PNG");
}

class ColourWindow final : public QRasterWindow
{
public:
    explicit ColourWindow(QColor colour)
        : m_colour(colour)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

struct ScreenCaptureFixture {
    std::shared_ptr<QtTaskRunner> runner = std::make_shared<QtTaskRunner>();
    InProcessMessenger messenger { runner };
    QtScreenCapture capture;
    QtRegionOverlayFactory overlays;
    ScreenshotChannelHandler handler { messenger.hostSide(), capture, overlays };
    std::vector<MethodReply> replies;

    void send(const std::string &method)
    {
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_screenshot").invokeMethod(method, {}, [this](const MethodReply &r) {
            replies.push_back(r);
        });
    }

    QWindow *overlay() const
    {
        RegionSelection *selection = handler.selection();
        return selection && selection->overlay() ? regionOverlayWindow(*selection->overlay()) : nullptr;
    }
};

} // namespace

class TestScreenCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display of its own (run through run_with_xvfb.sh)");
        }
    }

    void primaryDisplayIsAPngOfTheScreensSize()
    {
        ScreenCaptureFixture f;
        f.send("capturePrimaryDisplay");
        QTRY_COMPARE(f.replies.size(), std::size_t(1));
        const auto *success = std::get_if<MethodSuccess>(&f.replies.front());
        QVERIFY(success);
        const QImage image = decode(*success->value.getIf<std::string>());
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QGuiApplication::primaryScreen()->size());
        QCOMPARE(image.size(), QSize(1280, 800));
    }

    void capturedPixelsAreTheScreens()
    {
        ColourWindow red(Qt::red);
        red.setGeometry(40, 50, 60, 60);
        red.show();
        QVERIFY(QTest::qWaitForWindowExposed(&red));
        QtScreenCapture capture;
        QTRY_VERIFY([&] {
            const auto url = capture.captureDataUrl({ 50, 60, 70, 80 });
            const QImage image = url ? decode(*url) : QImage();
            return image.size() == QSize(20, 20) && image.pixelColor(10, 10) == QColor(Qt::red);
        }());
    }

    void draggedRegionIsAnsweredAsAPng()
    {
        ScreenCaptureFixture f;
        f.send("captureSelection");
        QTRY_VERIFY(f.overlay());
        QWindow *overlay = f.overlay();
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QCOMPARE(overlay->geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
        QCOMPARE(overlay->opacity(), 110.0 / 255.0);

        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(40, 30));
        QTest::mouseMove(overlay, QPoint(60, 50));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!overlay->isVisible());
        QTRY_COMPARE(f.replies.size(), std::size_t(1));
        const auto *success = std::get_if<MethodSuccess>(&f.replies.front());
        QVERIFY(success);
        QCOMPARE(decode(*success->value.getIf<std::string>()).size(), QSize(30, 20));
    }

    void escapeAnswersNull()
    {
        ScreenCaptureFixture f;
        f.send("captureSelection");
        QTRY_VERIFY(f.overlay());
        QWindow *overlay = f.overlay();
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(12, 40));
        QVERIFY(overlay->isVisible());
        QTest::keyClick(overlay, Qt::Key_Escape);
        QTRY_COMPARE(f.replies.size(), std::size_t(1));
        QVERIFY(!overlay->isVisible());
        const auto *success = std::get_if<MethodSuccess>(&f.replies.front());
        QVERIFY(success && success->value.isNull());
    }
};

VQ_TEST_MAIN(TestScreenCapture)
#include "tst_screen_capture.moc"
