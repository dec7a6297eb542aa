#include "channel_test_support.h"
#include "platform/platform_exception.h"
#include "platform/desktop_screenshot_client.h"
#include "suite_main.h"

#include <channels/method_channel.h>

#include <QCoro/QCoroTask>
#include <QTest>

using namespace vq;
using namespace vq::channels;

namespace {

const std::string screenshotChannelName = "com.tesvard.vasterquill/desktop_screenshot";

struct Case {
    MethodReply reply;
};

} // namespace

Q_DECLARE_METATYPE(Case)

class TestDesktopScreenshotClient : public QObject
{
    Q_OBJECT

private:
    // A host that answers every call with `reply` and records the methods called.
    static void serve(BinaryMessenger &host, MethodReply reply, std::vector<std::string> *methods = nullptr)
    {
        MethodChannel(host, screenshotChannelName).setMethodCallHandler([reply, methods](const MethodCall &call, MethodResult result) {
            if (methods) {
                methods->push_back(call.method);
            }
            result.reply(reply);
        });
    }

private Q_SLOTS:
    void captureReturnsTheDataUrl()
    {
        test::LoopMessenger m;
        std::vector<std::string> methods;
        serve(m.host(), MethodSuccess { "data:image/png;base64,iVBORw0KGgo=" }, &methods);
        MethodChannelDesktopScreenshotClient client(m.app());
        QCOMPARE(
            test::completed(client.capturePrimaryDisplay()), std::optional<QString>(QStringLiteral("data:image/png;base64,iVBORw0KGgo=")));
        QCOMPARE(methods, std::vector<std::string> { "capturePrimaryDisplay" });
    }

    void captureOfNothingIsNone()
    {
        test::LoopMessenger m;
        serve(m.host(), MethodSuccess {});
        MethodChannelDesktopScreenshotClient client(m.app());
        QCOMPARE(test::completed(client.capturePrimaryDisplay()), std::nullopt);
    }

    void captureFailuresBecomeScreenshotExceptions_data()
    {
        QTest::addColumn<Case>("hostReply");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no display") << Case { MethodError { "desktop_screenshot_no_display", std::string("未找到可用屏幕，无法截图。"),
            {} } } << "desktop_screenshot_no_display"
                                    << "未找到可用屏幕，无法截图。";
        QTest::newRow("without a message") << Case { MethodError { "desktop_screenshot_no_display", std::nullopt, {} } }
                                           << "desktop_screenshot_no_display"
                                           << "截取屏幕失败";
    }

    void captureFailuresBecomeScreenshotExceptions()
    {
        QFETCH(Case, hostReply);
        QFETCH(QString, code);
        QFETCH(QString, message);
        test::LoopMessenger m;
        serve(m.host(), hostReply.reply);
        MethodChannelDesktopScreenshotClient client(m.app());
        try {
            test::completed(client.capturePrimaryDisplay());
            QFAIL("no exception");
        } catch (const DesktopScreenshotException &e) {
            QCOMPARE(e.code(), code);
            QCOMPARE(e.message(), message);
            QCOMPARE(e.toString(), QStringLiteral("DesktopScreenshotException(%1): %2").arg(code, message));
        }
    }

    void otherFailuresPassThrough()
    {
        test::LoopMessenger m;
        MethodChannelDesktopScreenshotClient client(m.app());
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(client.capturePrimaryDisplay()));
        serve(m.host(), MethodSuccess { 42 });
        QVERIFY_THROWS_EXCEPTION(FormatException, test::completed(client.capturePrimaryDisplay()));
    }

    void permissionIsGrantedOnlyForTheBooleanTrue_data()
    {
        QTest::addColumn<Case>("hostReply");
        QTest::addColumn<bool>("granted");
        QTest::newRow("true") << Case { MethodSuccess { EncodableMap { { "screen_capture_granted", true } } } } << true;
        QTest::newRow("false") << Case { MethodSuccess { EncodableMap { { "screen_capture_granted", false } } } } << false;
        QTest::newRow("text true") << Case { MethodSuccess { EncodableMap { { "screen_capture_granted", "true" } } } } << false;
        QTest::newRow("integer 1") << Case { MethodSuccess { EncodableMap { { "screen_capture_granted", 1 } } } } << false;
        QTest::newRow("missing key") << Case { MethodSuccess { EncodableMap {} } } << false;
        QTest::newRow("null") << Case { MethodSuccess {} } << false;
        QTest::newRow("a list") << Case { MethodSuccess { EncodableList { true } } } << false;
    }

    void permissionIsGrantedOnlyForTheBooleanTrue()
    {
        QFETCH(Case, hostReply);
        QFETCH(bool, granted);
        test::LoopMessenger m;
        std::vector<std::string> methods;
        serve(m.host(), hostReply.reply, &methods);
        MethodChannelDesktopScreenshotClient client(m.app());
        QCOMPARE(test::completed(client.checkPermissions()).screenCaptureGranted, granted);
        QCOMPARE(test::completed(client.requestPermissions()).screenCaptureGranted, granted);
        QCOMPARE(methods, (std::vector<std::string> { "checkPermissions", "requestPermissions" }));
    }

    void permissionFailuresPassThrough()
    {
        test::LoopMessenger m;
        serve(m.host(), MethodError { "boom", std::nullopt, {} });
        MethodChannelDesktopScreenshotClient client(m.app());
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::completed(client.checkPermissions()));
    }
};

VQ_TEST_GUILESS_MAIN(TestDesktopScreenshotClient)
#include "tst_desktop_screenshot_client.moc"
