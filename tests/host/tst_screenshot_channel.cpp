// The screenshot channel over fake screens: the primary display's capture, and the region
// selection from the overlay's first drag to its answer.
#include "host_fakes.h"
#include "screenshot/screenshot_channel.h"
#include "suite_main.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QTest>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

struct ScreenshotChannelFixture {
    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    FakeScreenCapture capture;
    FakeOverlayFactory overlays;
    ScreenshotChannelHandler handler { messenger.hostSide(), capture, overlays };
    std::vector<MethodReply> replies;

    void send(const std::string &method)
    {
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_screenshot").invokeMethod(method, {}, [this](const MethodReply &r) {
            replies.push_back(r);
        });
        runner->runUntilIdle();
    }

    [[nodiscard]] RegionSelection &selection() const { return *handler.selection(); }
};

const MethodError *errorAt(const ScreenshotChannelFixture &f, std::size_t i)
{
    return i < f.replies.size() ? std::get_if<MethodError>(&f.replies[i]) : nullptr;
}

const EncodableValue *valueAt(const ScreenshotChannelFixture &f, std::size_t i)
{
    const auto *success = i < f.replies.size() ? std::get_if<MethodSuccess>(&f.replies[i]) : nullptr;
    return success ? &success->value : nullptr;
}

} // namespace

class TestScreenshotChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void primaryDisplayIsCapturedFromTheOrigin()
    {
        ScreenshotChannelFixture f;
        f.send("capturePrimaryDisplay");
        QVERIFY(valueAt(f, 0));
        QCOMPARE(*valueAt(f, 0)->getIf<std::string>(), std::string("data:image/png;base64,0,0,1920x1080"));
        QCOMPARE(f.capture.captured.size(), std::size_t(1));
    }

    void primaryDisplayFailures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("captureFails");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no display") << 0 << false << "desktop_screenshot_no_display"
                                    << "未找到可用屏幕，无法截图。";
        QTest::newRow("capture fails") << 800 << true << "desktop_screenshot_capture_failed"
                                       << "截取屏幕失败，请重新截取。";
    }

    void primaryDisplayFailures()
    {
        QFETCH(int, width);
        QFETCH(bool, captureFails);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ScreenshotChannelFixture f;
        f.capture.primary = { 0, 0, width, 600 };
        f.capture.failCaptures = captureFails;
        f.send("capturePrimaryDisplay");
        const MethodError *error = errorAt(f, 0);
        QVERIFY(error);
        QCOMPARE(QString::fromStdString(error->code), code);
        QCOMPARE(QString::fromStdString(error->message.value_or("")), message);
        QVERIFY(error->details.isNull());
    }

    void permissionsAreGrantedAndUnknownMethodsAreNotImplemented()
    {
        ScreenshotChannelFixture f;
        f.send("checkPermissions");
        f.send("requestPermissions");
        f.send("captureWindow");
        const EncodableValue granted = EncodableMap { { "screen_capture_granted", true } };
        QVERIFY(*valueAt(f, 0) == granted);
        QVERIFY(*valueAt(f, 1) == granted);
        QVERIFY(std::holds_alternative<MethodNotImplemented>(f.replies[2]));
    }

    void dragOfEightByEightIsTakenAndCapturedFromTheVirtualScreen()
    {
        ScreenshotChannelFixture f;
        f.capture.virtualArea = { -1280, -200, 1920, 1080 };
        f.send("captureSelection");
        QVERIFY(f.replies.empty());
        QCOMPARE(f.overlays.shownOver, std::vector<ScreenRect> { f.capture.virtualArea });
        FakeOverlay *overlay = f.overlays.last;

        f.selection().mousePressed(18, 18);
        f.selection().mouseMoved(14, 12);
        QVERIFY(f.selection().highlight() == (ScreenRect { 14, 12, 18, 18 }));
        f.selection().mouseReleased(10, 10);
        QVERIFY(f.selection().hasSelection());
        QVERIFY(!overlay->visible);
        QCOMPARE(overlay->timerDelay, std::optional(std::chrono::milliseconds(90)));
        QVERIFY(f.capture.captured.empty());

        f.selection().acceptTimerFired();
        f.runner->runUntilIdle();
        // Overlay point (10, 10) is the virtual screen's origin plus (10, 10).
        QCOMPARE(f.capture.captured, std::vector<ScreenRect> { (ScreenRect { -1270, -190, -1262, -182 }) });
        QVERIFY(valueAt(f, 0));
        QCOMPARE(*valueAt(f, 0)->getIf<std::string>(), std::string("data:image/png;base64,-1270,-190,8x8"));
        QVERIFY(f.selection().done());
    }

    void dragOfEightBySevenIsNotTaken()
    {
        ScreenshotChannelFixture f;
        f.send("captureSelection");
        FakeOverlay *overlay = f.overlays.last;
        f.selection().mousePressed(10, 10);
        f.selection().mouseReleased(18, 17);
        QVERIFY(!f.selection().hasSelection());
        QVERIFY(overlay->visible);
        QVERIFY(!overlay->timerDelay);
        QVERIFY(!f.selection().highlight());
        QVERIFY(f.replies.empty());

        // Esc after the too small drag answers null.
        f.selection().escapePressed();
        f.runner->runUntilIdle();
        QVERIFY(!overlay->visible);
        QVERIFY(valueAt(f, 0) && valueAt(f, 0)->isNull());
    }

    void oneSelectionAtATime()
    {
        ScreenshotChannelFixture f;
        f.send("captureSelection");
        f.send("captureSelection");
        const MethodError *busy = errorAt(f, 0);
        QVERIFY(busy);
        QCOMPARE(busy->code, std::string("desktop_screenshot_selection_running"));
        QCOMPARE(busy->message.value_or(""), std::string("已经在截取题目，请先完成当前框选。"));
        QCOMPARE(f.overlays.alive, 1);

        f.selection().escapePressed();
        f.runner->runUntilIdle();
        // The done selection stays until the next request replaces it with a new overlay.
        QCOMPARE(f.overlays.alive, 1);
        f.send("captureSelection");
        QCOMPARE(f.overlays.shownOver.size(), std::size_t(2));
        QCOMPARE(f.overlays.alive, 1);
        QVERIFY(!f.selection().done());
    }

    void selectionFailures_data()
    {
        QTest::addColumn<bool>("noScreen");
        QTest::addColumn<bool>("noWindow");
        QTest::addColumn<bool>("captureFails");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no screen") << true << false << false << "desktop_screenshot_no_display"
                                   << "未找到可用屏幕，无法截取题目。";
        QTest::newRow("no window") << false << true << false << "desktop_screenshot_capture_failed"
                                   << "无法创建截图选区窗口。";
        QTest::newRow("capture fails") << false << false << true << "desktop_screenshot_capture_failed"
                                       << "截取屏幕失败，请重新截取题目。";
    }

    void selectionFailures()
    {
        QFETCH(bool, noScreen);
        QFETCH(bool, noWindow);
        QFETCH(bool, captureFails);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ScreenshotChannelFixture f;
        if (noScreen) {
            f.capture.virtualArea = { 0, 0, 0, 1080 };
        }
        f.overlays.failCreation = noWindow;
        f.capture.failCaptures = captureFails;
        f.send("captureSelection");
        if (captureFails) {
            f.selection().mousePressed(0, 0);
            f.selection().mouseReleased(100, 100);
            f.selection().acceptTimerFired();
            f.runner->runUntilIdle();
            QVERIFY(!f.overlays.last->visible);
        } else {
            // Ended while being shown: nothing is kept, and the next request starts afresh.
            QVERIFY(!f.handler.selection());
        }
        const MethodError *error = errorAt(f, 0);
        QVERIFY(error);
        QCOMPARE(QString::fromStdString(error->code), code);
        QCOMPARE(QString::fromStdString(error->message.value_or("")), message);
        QCOMPARE(f.replies.size(), std::size_t(1));
    }

    void eventsAfterTheEndChangeNothing()
    {
        ScreenshotChannelFixture f;
        f.send("captureSelection");
        f.selection().mousePressed(0, 0);
        f.selection().mouseReleased(50, 50);
        f.selection().escapePressed(); // before the timer: ends with null
        f.selection().acceptTimerFired();
        f.selection().closeRequested();
        f.selection().mousePressed(1, 1);
        f.runner->runUntilIdle();
        QCOMPARE(f.replies.size(), std::size_t(1));
        QVERIFY(valueAt(f, 0)->isNull());
        QVERIFY(f.capture.captured.empty());
    }

    void closingTheOverlayEndsTheSelectionLikeEsc()
    {
        ScreenshotChannelFixture f;
        f.send("captureSelection");
        f.selection().closeRequested();
        f.runner->runUntilIdle();
        QVERIFY(valueAt(f, 0) && valueAt(f, 0)->isNull());
    }

    void handlerGoneLeavesNoCallUnanswered()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        InProcessMessenger messenger(runner);
        FakeScreenCapture capture;
        FakeOverlayFactory overlays;
        std::vector<MethodReply> replies;
        {
            ScreenshotChannelHandler handler(messenger.hostSide(), capture, overlays);
            MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_screenshot")
                .invokeMethod("captureSelection", {}, [&](const MethodReply &r) { replies.push_back(r); });
            runner->runUntilIdle();
            QCOMPARE(overlays.alive, 1);
        }
        runner->runUntilIdle();
        QCOMPARE(overlays.alive, 0);
        QCOMPARE(replies.size(), std::size_t(1));
    }
};

VQ_TEST_GUILESS_MAIN(TestScreenshotChannel)
#include "tst_screenshot_channel.moc"
