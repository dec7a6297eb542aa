// The application's desktop window client as the program's end meets it: the close guard kept on
// while a write of the user's is on its way, a quit that waits for the writes (and asks when they
// fail or take long), and the host's close and quit requests, over the real channel client against
// the host's end of the window channel.
#include "channel_test_support.h"
#include "fake_clock.h"
#include "platform/quit_after_writes.h"
#include "suite_main.h"

#include "api/user_writes.h"

#include <channels/method_channel.h>

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vq;
using namespace vq::channels;
using namespace std::chrono_literals;

namespace {

// The host's end of the window channel: each call the application makes there, in order ("quit",
// "hideWindow", "setCloseGuard true"), answered at once.
struct QuitHost {
    explicit QuitHost(BinaryMessenger &messenger)
        : channel(messenger, "com.tesvard.vasterquill/desktop_window")
    {
        channel.setMethodCallHandler([this](const MethodCall &call, MethodResult result) {
            std::string line = call.method;
            if (const EncodableValue *enabled = call.arguments.find("enabled")) {
                line += enabled->getIf<bool>() && *enabled->getIf<bool>() ? " true" : " false";
            }
            calls.append(QString::fromStdString(line));
            result.success();
        });
    }

    // The host's request ("closeRequested", "quitRequested"), as the tray's exit or the close
    // button sends it while the guard is on; true once the application answered true.
    bool asks(const std::string &method) const
    {
        std::optional<bool> answer;
        channel.invokeMethod(method, {}, [&](const MethodReply &reply) {
            const auto *success = std::get_if<MethodSuccess>(&reply);
            answer = success && success->value.getIf<bool>() && *success->value.getIf<bool>();
        });
        return QTest::qWaitFor([&] { return answer.has_value(); }, 5000) && *answer;
    }

    MethodChannel channel;
    QStringList calls;
};

struct QuitRig {
    test::LoopMessenger messenger;
    QuitHost host { messenger.host() };
    test::FakeClock clock;
    UserWrites writes;
    QuitAfterWrites client { std::make_unique<MethodChannelDesktopWindowClient>(messenger.app()), writes, clock };

    // Lets the queued channel messages and the client's own queued reading of the writes run.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

class TestQuitAfterWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The host asks before it quits only while the guard is on: it is on from the first write
    // until the last one has ended, and while a screen asks for it, sent only on a change.
    void guardIsOnWhileAWriteIsOnItsWay()
    {
        QuitRig rig;
        std::optional<UserWrites::Write> first(rig.writes.begin());
        std::optional<UserWrites::Write> second(rig.writes.begin());
        QTRY_COMPARE(rig.host.calls, QStringList { QStringLiteral("setCloseGuard true") });
        first->end(true);
        rig.settle();
        QCOMPARE(rig.host.calls.size(), 1);
        second.reset();
        QTRY_COMPARE(rig.host.calls.size(), 2);
        QCOMPARE(rig.host.calls.last(), QStringLiteral("setCloseGuard false"));

        test::completed(rig.client.setCloseGuard(true));
        QCOMPARE(rig.host.calls.last(), QStringLiteral("setCloseGuard true"));
        rig.writes.begin().end(true);
        rig.settle();
        test::completed(rig.client.setCloseGuard(false));
        QCOMPARE(rig.host.calls,
                 (QStringList { QStringLiteral("setCloseGuard true"), QStringLiteral("setCloseGuard false"), QStringLiteral("setCloseGuard true"),
                                QStringLiteral("setCloseGuard false") }));
    }

    void quitWithNothingOnItsWayQuitsAtOnce()
    {
        QuitRig rig;
        test::completed(rig.client.quit());
        QCOMPARE(rig.host.calls, QStringList { QStringLiteral("quit") });
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
    }

    // Quitting with writes on their way: the program says it saves and quits once they are done,
    // also when the same save sends its next write at once (the resume's queue); a second quit
    // waits with the first.
    void quitWaitsForTheWrites()
    {
        QuitRig rig;
        std::optional<UserWrites::Write> write(rig.writes.begin());
        rig.settle();
        const auto first = test::launch(rig.client.quit());
        const auto second = test::launch(rig.client.quit());
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        rig.clock.advance(9999ms);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);

        // The next write of the same save starts as the first ends.
        write->end(true);
        write.emplace(rig.writes.begin());
        rig.settle();
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        QVERIFY(!rig.host.calls.contains(QStringLiteral("quit")));
        QVERIFY(!first->done);

        write->end(true);
        QTRY_VERIFY(first->done && second->done);
        QTRY_COMPARE(rig.host.calls.count(QStringLiteral("quit")), 1);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
    }

    void whatTheUserIsAsked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("asked");
        QTest::newRow("it takes longer than ten seconds") << QStringLiteral("slow") << int(QuitAfterWrites::Phase::Overdue);
        QTest::newRow("it fails") << QStringLiteral("fails") << int(QuitAfterWrites::Phase::Failed);
        // Its call ended without an answer (its task went): nothing says it was saved.
        QTest::newRow("it is dropped unanswered") << QStringLiteral("dropped") << int(QuitAfterWrites::Phase::Failed);
    }

    // A write that fails or takes too long is never dropped without a word: the user is asked,
    // and "仍然退出" quits with it undone.
    void whatTheUserIsAsked()
    {
        QFETCH(QString, how);
        QFETCH(int, asked);
        QuitRig rig;
        std::optional<UserWrites::Write> write(rig.writes.begin());
        const auto quit = test::launch(rig.client.quit());
        if (how == QLatin1String("fails")) {
            write->end(false);
        } else if (how == QLatin1String("dropped")) {
            write.reset();
        } else {
            rig.clock.advance(10s);
        }
        QCOMPARE(int(rig.client.phase()), asked);
        if (how != QLatin1String("slow")) {
            // Waiting on is the answer to a slow write only: nothing comes of a failed one.
            rig.client.keepWaiting();
            QCOMPARE(int(rig.client.phase()), asked);
        }
        rig.settle();
        QVERIFY(!rig.host.calls.contains(QStringLiteral("quit")));
        QVERIFY(!quit->done);

        rig.client.quitAnyway();
        QTRY_VERIFY(quit->done);
        QTRY_COMPARE(rig.host.calls.count(QStringLiteral("quit")), 1);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
    }

    // Asked after ten seconds, the user waits on: ten more, and the program quits by itself as soon
    // as the writes are done.
    void waitingOnQuitsOnceTheWritesAreDone()
    {
        QuitRig rig;
        std::optional<UserWrites::Write> write(rig.writes.begin());
        const auto quit = test::launch(rig.client.quit());
        rig.clock.advance(10s);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Overdue);
        rig.client.keepWaiting();
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        rig.clock.advance(9999ms);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        rig.clock.advance(1ms);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Overdue);

        // Done while the question shows: what the user saved is there, so the program quits.
        write->end(true);
        QTRY_VERIFY(quit->done);
        QTRY_COMPARE(rig.host.calls.count(QStringLiteral("quit")), 1);
    }

    // The user stays: the quit is given up (its caller goes on), the writes go on, and their end
    // quits nothing.
    void stayingKeepsTheProgramRunning()
    {
        QuitRig rig;
        std::optional<UserWrites::Write> write(rig.writes.begin());
        // Nothing waits yet: there is nothing to wait on.
        rig.client.keepWaiting();
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
        const auto quit = test::launch(rig.client.quit());
        rig.client.keepWaiting();
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        rig.client.stay();
        QTRY_VERIFY(quit->done);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
        write->end(true);
        rig.settle();
        QCOMPARE(rig.host.calls, (QStringList { QStringLiteral("setCloseGuard true"), QStringLiteral("setCloseGuard false") }));
        rig.clock.advance(20s);
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::None);
    }

    // With the guard on for a write, the host asks before it acts: its close hides the window as
    // the host would have, its quit waits for the write; a screen that handles the requests
    // itself (the mock interview) gets them instead.
    void hostRequestsWhileAWriteIsOnItsWay()
    {
        QuitRig rig;
        std::optional<UserWrites::Write> write(rig.writes.begin());
        rig.settle();
        QVERIFY(rig.host.asks("closeRequested"));
        QTRY_COMPARE(rig.host.calls.last(), QStringLiteral("hideWindow"));
        QVERIFY(rig.host.asks("quitRequested"));
        rig.settle();
        QCOMPARE(rig.client.phase(), QuitAfterWrites::Phase::Saving);
        QVERIFY(!rig.host.calls.contains(QStringLiteral("quit")));
        write->end(true);
        QTRY_COMPARE(rig.host.calls.count(QStringLiteral("quit")), 1);

        QList<DesktopWindowRequest> handled;
        rig.client.setRequestHandler([&](DesktopWindowRequest request) { handled.append(request); });
        const qsizetype before = rig.host.calls.size();
        QVERIFY(rig.host.asks("closeRequested"));
        QVERIFY(rig.host.asks("quitRequested"));
        QVERIFY(handled == (QList<DesktopWindowRequest> { DesktopWindowRequest::close, DesktopWindowRequest::quit }));
        rig.settle();
        QCOMPARE(rig.host.calls.size(), before);
    }
};

VQ_TEST_GUILESS_MAIN(TestQuitAfterWrites)
#include "tst_quit_after_writes.moc"
