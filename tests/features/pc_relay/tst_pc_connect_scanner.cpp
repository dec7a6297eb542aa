// The phone's QR scanner page without a screen: its camera permission phases, a camera that runs
// only in the foreground with nothing over it, and codes rendered as QR images handed to the camera
// stand-in, classified as the scanner's caller accepts them.
#include "await_task.h"
#include "fake_clock.h"
#include "log_capture.h"
#include "suite_main.h"

#include "pc_relay/connect/qr_scanner_route_lifecycle.h"
#include "qml/qr/qr_matrix.h"
#include "utils/exceptions.h"
#include "utils/signal_wait.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kScannerToken = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde");
const QString kScannerPairing = QStringLiteral("ws://10.200.0.1:1212/?v=2&purpose=written_test&token=") + kScannerToken;

// A camera frame showing `text` as a QR code, somewhere in a grey scene.
QImage frameShowing(const QString &text)
{
    const QrMatrix matrix = QrMatrix::encode(text);
    const int module = 6;
    const int quiet = 4;
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&frame);
    const int side = (matrix.size + 2 * quiet) * module;
    const QPoint origin(120, 40);
    painter.fillRect(QRect(origin, QSize(side, side)), Qt::white);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.at(x, y)) {
                painter.fillRect(origin.x() + (x + quiet) * module, origin.y() + (y + quiet) * module, module, module, Qt::black);
            }
        }
    }
    return frame;
}

// The permission service as the test sets it. After answerLate() its status answers come that long
// after the call on the test's clock, with what `current` holds by then.
class ScriptedGateway final : public WrittenTestCameraPermissionGateway
{
public:
    WrittenTestCameraPermission current = WrittenTestCameraPermission::granted;
    WrittenTestCameraPermission afterRequest = WrittenTestCameraPermission::granted;
    bool statusFails = false;
    bool settingsFail = false;
    int statusCalls = 0;
    int requests = 0;
    int settingsOpened = 0;

    void answerLate(FakeClock &clock, std::chrono::milliseconds latency)
    {
        m_clock = &clock;
        m_latency = latency;
    }

    QCoro::Task<WrittenTestCameraPermission> status() override
    {
        ++statusCalls;
        if (m_clock) {
            const std::unique_ptr<AppTimer> answer = m_clock->createTimer();
            answer->setSingleShot(true);
            answer->start(m_latency);
            co_await waitForSignalOrDestroyed(answer.get(), &AppTimer::timeout);
        }
        if (statusFails) {
            throw StateException(QStringLiteral("permission service failed"));
        }
        co_return current;
    }
    QCoro::Task<WrittenTestCameraPermission> request() override
    {
        ++requests;
        current = afterRequest;
        co_return current;
    }
    QCoro::Task<void> openSettings() override
    {
        ++settingsOpened;
        if (settingsFail) {
            throw StateException(QStringLiteral("no settings page"));
        }
        co_return;
    }

private:
    FakeClock *m_clock = nullptr;
    std::chrono::milliseconds m_latency{0};
};

// The platform's permission service in its own statuses, for the gateway over it.
class ScriptedCameraPermissionService final : public CameraPermissionService
{
public:
    Status current = Status::granted;
    int requests = 0;

    QCoro::Task<Status> status() override { co_return current; }
    QCoro::Task<Status> request() override
    {
        ++requests;
        co_return current;
    }
    QCoro::Task<void> openAppSettings() override { co_return; }
};

// The manual entry's answer, given when the test says so.
class Answer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void given();
};

struct Scanner {
    explicit Scanner(PcScanAccept accept = PcScanAccept::interviewOnly, std::optional<QString> last = std::nullopt,
                     WrittenTestCameraPermissionGateway *permissions = nullptr)
    {
        state = new PcConnectScannerState(
            {permissions ? *permissions : gateway, std::nullopt, {}}, accept, std::move(last),
            [this]() -> std::unique_ptr<WrittenTestQrScannerController> {
                auto made = std::make_unique<FrameCameraQrScanner>();
                camera = made.get();
                return std::make_unique<MobileWrittenTestQrScannerController>(std::move(made));
            },
            [this](PcScanAccept accept, std::optional<QString> last) -> QCoro::Task<std::optional<PcScanResult>> {
                manualEntries.append({accept, last});
                cameraRunningDuringEntry = camera && camera->running();
                co_await waitForSignalOrDestroyed(&entryAnswer, &Answer::given);
                if (entryFails) {
                    throw StateException(QStringLiteral("the entry sheet could not be shown"));
                }
                co_return entryResult;
            });
        popped = std::make_unique<QSignalSpy>(state, &PcConnectScannerState::popRequested);
    }
    ~Scanner() { delete state; }

    void start() { state->initState(); }
    void show(const QString &text) { camera->feedFrame(frameShowing(text)); }
    // Lets the page run: every frame and queued step that is due, many times over (no time passes).
    static void runFrames()
    {
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::processEvents();
        }
    }

    FakeClock clock;
    ScriptedGateway gateway;
    PcConnectScannerState *state = nullptr;
    QPointer<FrameCameraQrScanner> camera;
    std::unique_ptr<QSignalSpy> popped;
    QList<std::pair<PcScanAccept, std::optional<QString>>> manualEntries;
    bool cameraRunningDuringEntry = true;
    Answer entryAnswer;
    std::optional<PcScanResult> entryResult;
    bool entryFails = false;
};

using Phase = QrScannerRouteLifecycle::Phase;

} // namespace

class TestPcConnectScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codesReadFromRenderedFrames()
    {
        // The stand-in reads what the test renders, and only while running.
        FrameCameraQrScanner camera;
        QSignalSpy detected(&camera, &CameraQrScanner::detected);
        camera.feedFrame(frameShowing(QStringLiteral("10.200.0.1:1212")));
        QCOMPARE(detected.count(), 0);
        (void)complete(awaiting::asBool(camera.start()));
        camera.feedFrame(frameShowing(QStringLiteral("10.200.0.1:1212")));
        QCOMPARE(detected.count(), 1);
        QCOMPARE(detected.at(0).at(0).toStringList(), QStringList{QStringLiteral("10.200.0.1:1212")});
        // Held in view: reported once.
        camera.feedFrame(frameShowing(QStringLiteral("10.200.0.1:1212")));
        QCOMPARE(detected.count(), 1);
        QVERIFY(camera.options().backCamera && camera.options().qrCodesOnly && camera.options().suppressDuplicates);
        QVERIFY(!camera.options().autoStart && !camera.options().torch && !camera.options().returnImage);
    }

    void firstStartAsksThenScans()
    {
        Scanner s;
        s.gateway.current = WrittenTestCameraPermission::denied;
        s.gateway.afterRequest = WrittenTestCameraPermission::granted;
        QSignalSpy changed(s.state, &PcConnectScannerState::changed);
        QCOMPARE(s.state->phase(), Phase::checkingPermission);
        QCOMPARE(s.state->permissionTitle(), QStringLiteral("正在打开相机…"));
        QCOMPARE(s.state->permissionBody(), QStringLiteral("砺言只用相机识别电脑上的二维码。"));
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        QCOMPARE(s.gateway.requests, 1);
        QVERIFY(s.camera->running());
        QCOMPARE(s.camera->starts(), 1);
        QVERIFY(s.state->showsCamera());
        QCOMPARE(s.state->title(), QStringLiteral("扫码连接电脑"));
        QCOMPARE(s.state->manualEntryLabel(), QStringLiteral("手动输入地址"));
    }

    void refusedPermissionPages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("action");
        QTest::newRow("refused at the prompt") << int(WrittenTestCameraPermission::denied) << int(Phase::denied) << "允许使用相机"
                                               << "没有相机权限，无法扫码。可以重新授权，或输入或粘贴地址。" << "重新授权";
        QTest::newRow("refused for good") << int(WrittenTestCameraPermission::permanentlyDenied) << int(Phase::blocked) << "允许使用相机"
                                          << "相机权限已关闭。请到系统设置里允许砺言使用相机，或输入或粘贴地址。" << "去系统设置";
        QTest::newRow("restricted") << int(WrittenTestCameraPermission::restricted) << int(Phase::blocked) << "允许使用相机"
                                    << "相机权限已关闭。请到系统设置里允许砺言使用相机，或输入或粘贴地址。" << "去系统设置";
    }

    void refusedPermissionPages()
    {
        QFETCH(int, status);
        QFETCH(int, phase);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, action);
        Scanner s(PcScanAccept::interviewAndWrittenTest);
        s.gateway.current = static_cast<WrittenTestCameraPermission>(status);
        s.gateway.afterRequest = static_cast<WrittenTestCameraPermission>(status);
        s.start();
        QTRY_COMPARE(int(s.state->phase()), phase);
        QCOMPARE(s.state->title(), QStringLiteral("扫一扫"));
        QCOMPARE(s.state->permissionTitle(), title);
        QCOMPARE(s.state->permissionBody(), body);
        QCOMPARE(s.state->permissionAction(), action);
        QVERIFY(!s.state->showsCamera());
        QCOMPARE(s.camera->starts(), 0);
    }

    void settingsThenComingBackStartsWithoutPrompt()
    {
        Scanner s;
        s.gateway.current = WrittenTestCameraPermission::permanentlyDenied;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::blocked);
        s.state->primaryAction();
        QTRY_COMPARE(s.gateway.settingsOpened, 1);
        // The user leaves for the settings, allows the camera and comes back.
        s.state->appLifecycleChanged(false);
        QVERIFY(s.state->privacyShield());
        s.gateway.current = WrittenTestCameraPermission::granted;
        s.state->appLifecycleChanged(true);
        QTRY_COMPARE(s.state->phase(), Phase::active);
        QCOMPARE(s.gateway.requests, 0);
        QVERIFY(!s.state->privacyShield());
    }

    // The settings page opened while the app stays in the foreground (as on the desktop): the
    // permission is read again at once, and never asked for right after the settings.
    void settingsOpenedInTheForegroundRereadWithoutAsking()
    {
        Scanner s;
        s.gateway.current = WrittenTestCameraPermission::permanentlyDenied;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::blocked);
        s.gateway.current = WrittenTestCameraPermission::denied;
        s.state->primaryAction();
        QTRY_COMPARE(s.state->phase(), Phase::denied);
        QCOMPARE(s.gateway.settingsOpened, 1);
        QCOMPARE(s.gateway.statusCalls, 2);
        QCOMPARE(s.gateway.requests, 0);
    }

    void unavailableCamera()
    {
        {
            Scanner s;
            s.gateway.statusFails = true;
            s.start();
            QTRY_COMPARE(s.state->phase(), Phase::unavailable);
            QCOMPARE(s.state->permissionTitle(), QStringLiteral("无法使用相机"));
            QCOMPARE(s.state->permissionBody(), QStringLiteral("没有检测到可用的相机，或相机暂时无法启动。可以手动输入地址。"));
            QCOMPARE(s.state->permissionAction(), QStringLiteral("重试"));
            // "重试" checks again.
            s.gateway.statusFails = false;
            s.state->primaryAction();
            QTRY_COMPARE(s.state->phase(), Phase::active);
        }
        {
            // A camera that cannot start.
            Scanner s;
            s.start();
            QTRY_VERIFY(s.camera);
            s.camera->setStartFailure(CameraScannerException(false, QStringLiteral("no camera")));
            QTRY_COMPARE(s.state->phase(), Phase::unavailable);
        }
        {
            // A start refused for want of permission re-reads it without asking.
            Scanner s;
            s.start();
            QTRY_VERIFY(s.camera);
            s.camera->setStartFailure(CameraScannerException(true, QStringLiteral("denied")));
            s.gateway.current = WrittenTestCameraPermission::denied;
            QTRY_COMPARE(s.state->phase(), Phase::denied);
            QCOMPARE(s.gateway.requests, 0);
        }
        {
            // A running camera that fails shows the page once.
            Scanner s;
            s.start();
            QTRY_COMPARE(s.state->phase(), Phase::active);
            s.camera->fail(false, QStringLiteral("camera gone"));
            s.camera->fail(false, QStringLiteral("camera gone"));
            QTRY_COMPARE(s.state->phase(), Phase::unavailable);
        }
    }

    void backgroundStopsTheCameraUnderTheShield()
    {
        Scanner s;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.state->appLifecycleChanged(false);
        QVERIFY(s.state->privacyShield());
        QTRY_VERIFY(!s.camera->running());
        QCOMPARE(s.camera->stops(), 1);
        // Frames seen meanwhile are not read.
        s.show(QStringLiteral("10.200.0.1:1212"));
        QCOMPARE(s.popped->count(), 0);
        s.state->appLifecycleChanged(true);
        // The shield stays until the camera runs again.
        QVERIFY(s.state->privacyShield());
        QTRY_VERIFY(s.camera->running());
        QCOMPARE(s.state->phase(), Phase::active);
        QVERIFY(!s.state->privacyShield());
        QCOMPARE(s.camera->starts(), 2);
    }

    void refusedCodesKeepScanning()
    {
        Scanner s(PcScanAccept::interviewOnly);
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.show(QStringLiteral("https://example.com/menu"));
        QCOMPARE(s.state->noticeText(), QStringLiteral("这不是电脑上砺言的二维码"));
        QVERIFY(!s.state->noticeBusy());
        // Another code of the same kind rebuilds nothing.
        const int rebuilds = s.state->rebuilds();
        s.show(QStringLiteral("just some words"));
        QCOMPARE(s.state->rebuilds(), rebuilds);
        s.show(kScannerPairing);
        QCOMPARE(s.state->noticeText(), QStringLiteral("这是笔试配对码，\n请在电脑首页开始转发后扫转发码"));
        QCOMPARE(s.state->phase(), Phase::active);
        QVERIFY(s.camera->running());
        QCOMPARE(s.popped->count(), 0);
    }

    void validCodeClosesAfterTheCameraStopped()
    {
        Scanner s(PcScanAccept::interviewAndWrittenTest);
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        bool runningWhenPopped = true;
        QObject::connect(s.state, &PcConnectScannerState::popRequested, s.state, [&] { runningWhenPopped = s.camera->running(); });
        s.show(kScannerPairing);
        QCOMPARE(s.state->phase(), Phase::completing);
        QCOMPARE(s.state->noticeText(), QStringLiteral("已识别，正在返回…"));
        QVERIFY(s.state->noticeBusy());
        QVERIFY(!s.state->manualEntryEnabled());
        // Manual entry does nothing now.
        s.state->openManualEntry();
        QTRY_COMPARE(s.popped->count(), 1);
        QVERIFY(!runningWhenPopped);
        QVERIFY(s.state->allowPop());
        QCOMPARE(s.popped->at(0).at(0).value<PcScanResult>(), PcScanResult(WrittenTestPairingScanResult{kScannerPairing}));
        QVERIFY(s.manualEntries.isEmpty());
        // Later codes change nothing.
        s.show(QStringLiteral("10.200.0.1:1212"));
        QCoreApplication::processEvents();
        QCOMPARE(s.popped->count(), 1);
    }

    void backWhileStartingWaitsForTheCamera()
    {
        Scanner s;
        s.start();
        QTRY_VERIFY(s.camera);
        s.camera->holdStarts(true);
        QTRY_COMPARE(s.camera->starts(), 1);
        s.state->popRefused();
        QVERIFY(s.state->privacyShield());
        QCoreApplication::processEvents();
        QCOMPARE(s.popped->count(), 0);
        // A second back changes nothing.
        s.state->popRefused();
        s.camera->releaseStart();
        QTRY_COMPARE(s.popped->count(), 1);
        QVERIFY(!s.camera->running());
        QVERIFY(!s.popped->at(0).at(0).isValid());
        QCoreApplication::processEvents();
        QCOMPARE(s.popped->count(), 1);
    }

    // The page goes while the camera starts: disposed by its route, or destroyed with it.
    void leavingWhileStartingStillStopsTheCamera_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("disposed") << false;
        QTest::newRow("destroyed") << true;
    }
    void leavingWhileStartingStillStopsTheCamera()
    {
        QFETCH(bool, destroyed);
        Scanner s;
        s.start();
        QTRY_VERIFY(s.camera);
        s.camera->holdStarts(true);
        QTRY_COMPARE(s.camera->starts(), 1);
        const QPointer<FrameCameraQrScanner> camera = s.camera;
        // The camera outlives the page until its disposal has run.
        if (destroyed) {
            delete s.state;
            s.state = nullptr;
        } else {
            s.state->dispose();
        }
        QVERIFY(camera);
        camera->releaseStart();
        QTRY_VERIFY(!camera || camera->disposed());
        QVERIFY(!camera || !camera->running());
    }

    void manualEntryPausesTheCamera()
    {
        Scanner s(PcScanAccept::interviewOnly, QStringLiteral("10.200.0.1:1212"));
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 1);
        QVERIFY(!s.cameraRunningDuringEntry);
        QCOMPARE(s.manualEntries.first().first, PcScanAccept::interviewOnly);
        QCOMPARE(s.manualEntries.first().second, std::optional<QString>(QStringLiteral("10.200.0.1:1212")));
        // Dismissed: the camera starts again.
        Q_EMIT s.entryAnswer.given();
        QTRY_COMPARE(s.camera->starts(), 2);
        QTRY_VERIFY(s.camera->running());
        QCOMPARE(s.state->phase(), Phase::active);

        // A typed address closes the scanner with it.
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 2);
        s.entryResult = PcScanResult(InterviewRelayScanResult{QStringLiteral("10.200.0.1"), 1212});
        Q_EMIT s.entryAnswer.given();
        QTRY_COMPARE(s.popped->count(), 1);
        QCOMPARE(s.popped->at(0).at(0).value<PcScanResult>().toString(), QStringLiteral("InterviewRelayScanResult(10.200.0.1:1212)"));
        QVERIFY(!s.camera->running());
    }

    void leavingWhileManualEntryStopsTheCameraOpensNothing()
    {
        Scanner s;
        s.start();
        QTRY_VERIFY(s.camera);
        s.camera->holdStarts(true);
        QTRY_COMPARE(s.camera->starts(), 1);
        // Manual entry waits for the start in flight to stop it; the page goes meanwhile.
        s.state->openManualEntry();
        QCoreApplication::processEvents();
        const QPointer<FrameCameraQrScanner> camera = s.camera;
        s.state->dispose();
        camera->releaseStart();
        QTRY_VERIFY(!camera || camera->disposed());
        Scanner::runFrames();
        QVERIFY(s.manualEntries.isEmpty());
    }

    void manualEntryFromAPermissionPage()
    {
        Scanner s;
        s.gateway.current = WrittenTestCameraPermission::denied;
        s.gateway.afterRequest = WrittenTestCameraPermission::denied;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::denied);
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 1);
        Q_EMIT s.entryAnswer.given();
        QCoreApplication::processEvents();
        QCOMPARE(s.state->phase(), Phase::denied);
        QCOMPARE(s.camera->starts(), 0);
    }

    void startRefusedForPermissionSettlesOnce_data()
    {
        // What the permission service says when it is asked again, 40 ms late.
        QTest::addColumn<int>("reread");
        QTest::addColumn<int>("phase");
        QTest::newRow("denied") << int(WrittenTestCameraPermission::denied) << int(Phase::denied);
        QTest::newRow("denied for good") << int(WrittenTestCameraPermission::permanentlyDenied) << int(Phase::blocked);
        QTest::newRow("restricted") << int(WrittenTestCameraPermission::restricted) << int(Phase::blocked);
        // The service still says granted, but the camera has just refused: no second try by itself.
        QTest::newRow("still granted") << int(WrittenTestCameraPermission::granted) << int(Phase::denied);
    }

    void startRefusedForPermissionSettlesOnce()
    {
        QFETCH(int, reread);
        QFETCH(int, phase);
        Scanner s;
        s.gateway.answerLate(s.clock, 40ms);
        s.start();
        QVERIFY(s.camera);
        s.camera->setStartFailure(CameraScannerException(true, QStringLiteral("camera permission refused")));
        s.clock.advance(40ms);
        QTRY_VERIFY(s.camera->starts() >= 1);
        s.gateway.current = static_cast<WrittenTestCameraPermission>(reread);
        // While the answer is on its way the page waits: no new start, no new question.
        Scanner::runFrames();
        QCOMPARE(s.camera->starts(), 1);
        QCOMPARE(s.gateway.statusCalls, 2);
        s.clock.advance(40ms);
        QTRY_COMPARE(int(s.state->phase()), phase);
        Scanner::runFrames();
        s.clock.advance(1000ms);
        Scanner::runFrames();
        QCOMPARE(int(s.state->phase()), phase);
        QCOMPARE(s.camera->starts(), 1);
        QCOMPARE(s.gateway.statusCalls, 2);
        QCOMPARE(s.gateway.requests, 0);
        QVERIFY(!s.state->showsCamera());
        // "重新授权" checks again and, now that the camera can run, starts it.
        if (phase == int(Phase::denied)) {
            s.camera->setStartFailure(std::nullopt);
            s.gateway.current = WrittenTestCameraPermission::denied;
            s.gateway.afterRequest = WrittenTestCameraPermission::granted;
            s.state->primaryAction();
            s.clock.advance(40ms);
            QTRY_COMPARE(s.state->phase(), Phase::active);
            QCOMPARE(s.camera->starts(), 2);
        }
    }

    void permissionPageUncoveredOnReturn_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("phase");
        QTest::newRow("denied") << int(WrittenTestCameraPermission::denied) << int(Phase::denied);
        QTest::newRow("blocked") << int(WrittenTestCameraPermission::permanentlyDenied) << int(Phase::blocked);
    }

    void permissionPageUncoveredOnReturn()
    {
        QFETCH(int, status);
        QFETCH(int, phase);
        Scanner s;
        s.gateway.current = static_cast<WrittenTestCameraPermission>(status);
        s.gateway.afterRequest = s.gateway.current;
        s.gateway.answerLate(s.clock, 40ms);
        s.start();
        s.clock.advance(40ms);
        QTRY_COMPARE(int(s.state->phase()), phase);
        // "去系统设置" (or the home button) and back without allowing the camera.
        s.state->primaryAction();
        s.state->appLifecycleChanged(false);
        QVERIFY(s.state->privacyShield());
        s.clock.advance(40ms);
        s.state->appLifecycleChanged(true);
        // The page shows at once, before the late answer of the check that the return starts.
        QVERIFY(!s.state->privacyShield());
        s.clock.advance(40ms);
        Scanner::runFrames();
        QCOMPARE(int(s.state->phase()), phase);
        QVERIFY(!s.state->privacyShield());
        QCOMPARE(s.camera->starts(), 0);
    }

    void cameraRevokedWhileAwayUncoversThePermissionPage()
    {
        Scanner s;
        s.gateway.answerLate(s.clock, 40ms);
        s.start();
        s.clock.advance(40ms);
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.state->appLifecycleChanged(false);
        QTRY_VERIFY(!s.camera->running());
        s.gateway.current = WrittenTestCameraPermission::permanentlyDenied;
        s.state->appLifecycleChanged(true);
        // Over the camera view the cover waits for the answer.
        QVERIFY(s.state->privacyShield());
        s.clock.advance(40ms);
        QTRY_COMPARE(s.state->phase(), Phase::blocked);
        QVERIFY(!s.state->privacyShield());
        QCOMPARE(s.camera->starts(), 1);
    }

    void returnDuringTheFirstStartKeepsScanning()
    {
        Scanner s(PcScanAccept::interviewOnly);
        s.gateway.answerLate(s.clock, 40ms);
        s.start();
        s.camera->holdStarts(true);
        s.clock.advance(40ms);
        QTRY_COMPARE(s.camera->starts(), 1);
        QCOMPARE(s.state->phase(), Phase::starting);
        // The app reports the foreground while the camera starts; its check answers after the start.
        s.state->appLifecycleChanged(true);
        s.camera->releaseStart();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.clock.advance(40ms);
        Scanner::runFrames();
        QCOMPARE(s.state->phase(), Phase::active);
        QCOMPARE(s.gateway.statusCalls, 2);
        QCOMPARE(s.camera->starts(), 1);
        QVERIFY(!s.state->privacyShield());
        // Codes are read.
        s.show(QStringLiteral("10.200.0.1:1212"));
        QTRY_COMPARE(s.popped->count(), 1);
        QCOMPARE(s.popped->at(0).at(0).value<PcScanResult>(), PcScanResult(InterviewRelayScanResult{QStringLiteral("10.200.0.1"), 1212}));
    }

    void startOvertakenByTheBackgroundIsTriedAgain()
    {
        Scanner s;
        s.start();
        QTRY_VERIFY(s.camera);
        s.camera->holdStarts(true);
        QTRY_COMPARE(s.camera->starts(), 1);
        // Away and back while the camera still starts: that start is stopped when it ends, and
        // the page starts the camera again.
        s.state->appLifecycleChanged(false);
        s.state->appLifecycleChanged(true);
        s.camera->holdStarts(false);
        s.camera->releaseStart();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        QVERIFY(s.camera->running());
        QCOMPARE(s.camera->starts(), 2);
        QVERIFY(!s.state->privacyShield());
    }

    // The app leaves the foreground while the camera still starts: once that start has ended and
    // the camera is off again, the page is told (its picture has gone).
    void backgroundDuringTheStartTellsThePageOnceTheCameraIsOff()
    {
        Scanner s;
        s.start();
        QTRY_VERIFY(s.camera);
        s.camera->holdStarts(true);
        QTRY_COMPARE(s.camera->starts(), 1);
        s.state->appLifecycleChanged(false);
        QSignalSpy changed(s.state, &PcConnectScannerState::changed);
        s.camera->releaseStart();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!s.camera->running());
        QVERIFY(!s.state->previewReady());
    }

    // A manual entry that fails hands the page back: it can be opened again.
    void aFailedManualEntryCanBeOpenedAgain()
    {
        LogCapture logs;
        Scanner s;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.entryFails = true;
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 1);
        Q_EMIT s.entryAnswer.given();
        QTRY_COMPARE(logs.linesOf(QStringLiteral("vq.DetachedTask")).size(), 1);
        s.entryFails = false;
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 2);
        // Dismissed: the camera runs again (and no entry is left waiting on the test's answer).
        Q_EMIT s.entryAnswer.given();
        QTRY_VERIFY(s.camera->running());
    }

    void backWhileCheckingDropsTheLateAnswer()
    {
        Scanner s;
        s.gateway.answerLate(s.clock, 40ms);
        s.start();
        QCOMPARE(s.state->phase(), Phase::checkingPermission);
        s.state->popRefused();
        QTRY_COMPARE(s.popped->count(), 1);
        QSignalSpy changed(s.state, &PcConnectScannerState::changed);
        s.clock.advance(40ms);
        Scanner::runFrames();
        QCOMPARE(s.state->phase(), Phase::checkingPermission);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s.camera->starts(), 0);
    }

    void codesOutsideScanningAreIgnored_data()
    {
        QTest::addColumn<bool>("permissionDenied");
        QTest::addColumn<int>("phase");
        QTest::newRow("permission refused while scanning") << true << int(Phase::denied);
        QTest::newRow("camera gone while scanning") << false << int(Phase::unavailable);
    }

    void codesOutsideScanningAreIgnored()
    {
        QFETCH(bool, permissionDenied);
        QFETCH(int, phase);
        Scanner s;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.gateway.current = WrittenTestCameraPermission::denied;
        s.camera->fail(permissionDenied, QStringLiteral("camera failed"));
        QTRY_COMPARE(int(s.state->phase()), phase);
        // The camera still hands over frames: neither a PC code nor another one counts now.
        QVERIFY(s.camera->running());
        const int rebuilds = s.state->rebuilds();
        s.show(QStringLiteral("https://example.com/menu"));
        s.show(QStringLiteral("10.200.0.1:1212"));
        QCoreApplication::processEvents();
        QCOMPARE(s.popped->count(), 0);
        QCOMPARE(s.state->noticeText(), QString());
        QCOMPARE(s.state->rebuilds(), rebuilds);
        QCOMPARE(int(s.state->phase()), phase);
    }

    void newGrantClearsTheRefusalNotice()
    {
        Scanner s(PcScanAccept::interviewOnly);
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::active);
        s.show(QStringLiteral("https://example.com/menu"));
        QCOMPARE(s.state->noticeText(), QStringLiteral("这不是电脑上砺言的二维码"));
        // Dismissed manual entry restarts the camera without a new grant: the notice stays.
        s.state->openManualEntry();
        QTRY_COMPARE(s.manualEntries.size(), 1);
        Q_EMIT s.entryAnswer.given();
        QTRY_COMPARE(s.camera->starts(), 2);
        QTRY_COMPARE(s.state->phase(), Phase::active);
        QCOMPARE(s.state->noticeText(), QStringLiteral("这不是电脑上砺言的二维码"));
        // Back from the background the permission is granted again: the notice goes.
        s.state->appLifecycleChanged(false);
        QTRY_VERIFY(!s.camera->running());
        s.state->appLifecycleChanged(true);
        QTRY_COMPARE(s.state->phase(), Phase::active);
        QCOMPARE(s.state->noticeText(), QString());
    }

    void settingsThatCannotOpen()
    {
        Scanner s(PcScanAccept::interviewAndWrittenTest);
        s.gateway.current = WrittenTestCameraPermission::restricted;
        s.gateway.settingsFail = true;
        s.start();
        QTRY_COMPARE(s.state->phase(), Phase::blocked);
        QVERIFY(s.state->permission() == WrittenTestCameraPermission::restricted);
        s.state->primaryAction();
        QTRY_COMPARE(s.state->phase(), Phase::unavailable);
        QCOMPARE(s.gateway.settingsOpened, 1);
        QVERIFY(!s.state->permission());
        QCOMPARE(s.state->permissionTitle(), QStringLiteral("无法使用相机"));
        QCOMPARE(s.state->permissionBody(), QStringLiteral("没有检测到可用的相机，或相机暂时无法启动。可以输入或粘贴地址。"));
        QCOMPARE(s.state->permissionAction(), QStringLiteral("重试"));
        QCOMPARE(s.gateway.statusCalls, 1);
    }

    void platformStatusesThroughTheGateway_data()
    {
        using Status = CameraPermissionService::Status;
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("requests");
        QTest::newRow("granted") << int(Status::granted) << int(WrittenTestCameraPermission::granted) << int(Phase::active) << 0;
        QTest::newRow("denied") << int(Status::denied) << int(WrittenTestCameraPermission::denied) << int(Phase::denied) << 1;
        QTest::newRow("permanently denied") << int(Status::permanentlyDenied) << int(WrittenTestCameraPermission::permanentlyDenied)
                                            << int(Phase::blocked) << 0;
        QTest::newRow("restricted") << int(Status::restricted) << int(WrittenTestCameraPermission::restricted) << int(Phase::blocked) << 0;
        QTest::newRow("limited") << int(Status::limited) << int(WrittenTestCameraPermission::denied) << int(Phase::denied) << 1;
        QTest::newRow("provisional") << int(Status::provisional) << int(WrittenTestCameraPermission::denied) << int(Phase::denied) << 1;
    }

    void platformStatusesThroughTheGateway()
    {
        QFETCH(int, platform);
        QFETCH(int, permission);
        QFETCH(int, phase);
        QFETCH(int, requests);
        ScriptedCameraPermissionService service;
        service.current = static_cast<CameraPermissionService::Status>(platform);
        PermissionHandlerWrittenTestCameraGateway gateway(service);
        const Completion<WrittenTestCameraPermission> status = complete(gateway.status());
        QVERIFY(status.value);
        QCOMPARE(int(*status.value), permission);
        const Completion<WrittenTestCameraPermission> requested = complete(gateway.request());
        QVERIFY(requested.value);
        QCOMPARE(int(*requested.value), permission);
        service.requests = 0;

        Scanner s(PcScanAccept::interviewOnly, std::nullopt, &gateway);
        s.start();
        QTRY_COMPARE(int(s.state->phase()), phase);
        QCOMPARE(service.requests, requests);
    }

    void scanWindow_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<QRectF>("window");
        QTest::newRow("390 x 844, inset 47") << QSizeF(390, 844) << qreal(47) << QRectF(68, 167, 254, 254);
        QTest::newRow("320 wide") << QSizeF(320, 568) << qreal(20) << QRectF(60, 20 + 56 + 45.44, 200, 200);
        QTest::newRow("600 wide") << QSizeF(600, 900) << qreal(0) << QRectF(160, 120, 280, 280);
    }

    void scanWindow()
    {
        QFETCH(QSizeF, page);
        QFETCH(qreal, inset);
        QFETCH(QRectF, window);
        const QRectF rect = pcScannerWindowFor(page, inset);
        QCOMPARE(rect.size(), window.size());
        QCOMPARE(rect.x(), window.x());
        QVERIFY(qFuzzyCompare(rect.y(), window.y()));
    }
};

VQ_TEST_GUILESS_MAIN(TestPcConnectScanner)
#include "tst_pc_connect_scanner.moc"
