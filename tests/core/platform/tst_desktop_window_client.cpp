#include "channel_test_support.h"
#include "platform/platform_exception.h"
#include "platform/desktop_window_client.h"
#include "suite_main.h"

#include <channels/method_channel.h>

#include <QCoro/QCoroTask>
#include <QTest>

using namespace vq;
using namespace vq::channels;

namespace {

const std::string windowChannelName = "com.tesvard.vasterquill/desktop_window";

// The host's end of the window channel: records the app's calls and answers them.
struct Host {
    explicit Host(BinaryMessenger &messenger)
        : channel(messenger, windowChannelName)
    {
        channel.setMethodCallHandler([this](const MethodCall &call, MethodResult result) {
            calls.emplace_back(call.method, call.arguments);
            if (failWith) {
                result.error(*failWith, std::string("失败"));
            } else {
                result.success();
            }
        });
    }

    // Sends a request to the app and waits for its answer.
    MethodReply request(const std::string &method) const
    {
        std::optional<MethodReply> reply;
        channel.invokeMethod(method, {}, [&](const MethodReply &r) { reply = r; });
        [&] { QTRY_VERIFY(reply); }();
        return reply.value_or(MethodReply(MethodNotImplemented {}));
    }

    MethodChannel channel;
    std::vector<std::pair<std::string, EncodableValue>> calls;
    std::optional<std::string> failWith;
};

bool answeredWith(const MethodReply &reply, bool expected)
{
    const auto *success = std::get_if<MethodSuccess>(&reply);
    const bool *value = success ? success->value.getIf<bool>() : nullptr;
    return value && *value == expected;
}

} // namespace

class TestDesktopWindowClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callsReachTheHostWithTheirArguments()
    {
        test::LoopMessenger m;
        Host host(m.host());
        MethodChannelDesktopWindowClient client(m.app());
        test::completed(client.hideWindow());
        test::completed(client.setCloseGuard(true));
        test::completed(client.setCloseGuard(false));
        test::completed(client.quit());
        QCOMPARE(host.calls.size(), std::size_t(4));
        QCOMPARE(host.calls[0].first, std::string("hideWindow"));
        QVERIFY(host.calls[0].second.isNull());
        QCOMPARE(host.calls[1].first, std::string("setCloseGuard"));
        QVERIFY(host.calls[1].second == EncodableValue(EncodableMap { { "enabled", true } }));
        QVERIFY(host.calls[2].second == EncodableValue(EncodableMap { { "enabled", false } }));
        QCOMPARE(host.calls[3].first, std::string("quit"));
    }

    void failedCallsReachTheCaller()
    {
        test::LoopMessenger m;
        Host host(m.host());
        host.failWith = "gone";
        MethodChannelDesktopWindowClient client(m.app());
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::completed(client.hideWindow()));

        test::LoopMessenger withoutHost;
        MethodChannelDesktopWindowClient alone(withoutHost.app());
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(alone.quit()));
    }

    void requestsGoToTheHandlerAndAreAnsweredTrue()
    {
        test::LoopMessenger m;
        Host host(m.host());
        MethodChannelDesktopWindowClient client(m.app());
        std::vector<DesktopWindowRequest> requests;
        client.setRequestHandler([&](DesktopWindowRequest request) { requests.push_back(request); });

        QVERIFY(answeredWith(host.request("closeRequested"), true));
        QVERIFY(answeredWith(host.request("quitRequested"), true));
        QCOMPARE(requests, (std::vector<DesktopWindowRequest> { DesktopWindowRequest::close, DesktopWindowRequest::quit }));
    }

    void withoutHandlerOrForOtherMethodsTheAnswerIsFalse()
    {
        test::LoopMessenger m;
        Host host(m.host());
        MethodChannelDesktopWindowClient client(m.app());
        QVERIFY(answeredWith(host.request("closeRequested"), false));

        int handled = 0;
        client.setRequestHandler([&](DesktopWindowRequest) { ++handled; });
        // Never "not implemented": the host reads false as "go on by yourself".
        QVERIFY(answeredWith(host.request("minimizeRequested"), false));
        client.setRequestHandler({});
        QVERIFY(answeredWith(host.request("quitRequested"), false));
        QCOMPARE(handled, 0);
    }

    void handlerDoesNotHoldUpTheAnswer()
    {
        test::LoopMessenger m;
        Host host(m.host());
        MethodChannelDesktopWindowClient client(m.app());
        // A screen that asks the user first: its work goes on after the host has its answer.
        bool confirmed = false;
        client.setRequestHandler([&](DesktopWindowRequest) {
            // QCoreApplication::instance(), not qApp: with Qt GUI included that is a cast to
            // QGuiApplication, which this test's application is not.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { confirmed = true; }, Qt::QueuedConnection);
        });
        QVERIFY(answeredWith(host.request("closeRequested"), true));
        QTRY_VERIFY(confirmed);
    }

    void goneClientNoLongerAnswers()
    {
        test::LoopMessenger m;
        Host host(m.host());
        {
            MethodChannelDesktopWindowClient client(m.app());
            client.setRequestHandler([](DesktopWindowRequest) {});
        }
        QVERIFY(std::holds_alternative<MethodNotImplemented>(host.request("closeRequested")));
    }

    void textForm()
    {
        QCOMPARE(toString(DesktopWindowRequest::close), QStringLiteral("DesktopWindowRequest.close"));
        QCOMPARE(toString(DesktopWindowRequest::quit), QStringLiteral("DesktopWindowRequest.quit"));
    }
};

VQ_TEST_GUILESS_MAIN(TestDesktopWindowClient)
#include "tst_desktop_window_client.moc"
