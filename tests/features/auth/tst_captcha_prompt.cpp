// How a screen's captcha prompt ends: the view's report, a second ask while one is open, and the
// prompt going away while a screen waits on it.
#include "auth/view_models/captcha_prompt.h"
#include "utils/guarded.h"
#include "suite_main.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vq;
using namespace vq::test;

class TestCaptchaPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each report of the view becomes one outcome; the prompt is open exactly while it waits.
    void reports_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("proof");
        QTest::addColumn<bool>("failed");
        QTest::newRow("passed") << QStringLiteral("succeed") << true << false;
        QTest::newRow("failed") << QStringLiteral("fail") << false << true;
        QTest::newRow("dismissed") << QStringLiteral("dismiss") << false << false;
    }
    void reports()
    {
        QFETCH(QString, report);
        QFETCH(bool, proof);
        QFETCH(bool, failed);
        CaptchaPrompt prompt;
        QSignalSpy requested(&prompt, &CaptchaPrompt::requested);
        connect(&prompt, &CaptchaPrompt::requested, &prompt, [&prompt, report] {
            QVERIFY(prompt.isOpen());
            if (report == QLatin1String("succeed")) {
                prompt.succeed(QStringLiteral("t"), QStringLiteral("r"));
            } else if (report == QLatin1String("fail")) {
                prompt.fail();
            } else {
                prompt.dismiss();
            }
        }, Qt::QueuedConnection);
        const std::optional<CaptchaOutcome> outcome = awaitTask(prompt.ask());
        QVERIFY(outcome);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(outcome->request.has_value(), proof);
        if (proof) {
            QCOMPARE(*outcome->request, (CaptchaRequest{QStringLiteral("t"), QStringLiteral("r")}));
        }
        QCOMPARE(outcome->failed, failed);
        QVERIFY(!prompt.isOpen());
    }

    // A second ask while the dialog is up gives nothing at once and leaves the first waiting;
    // reports after the first has ended change nothing.
    void oneAtATime()
    {
        CaptchaPrompt prompt;
        QSignalSpy requested(&prompt, &CaptchaPrompt::requested);
        std::optional<CaptchaOutcome> first;
        auto waiting = [](CaptchaPrompt &p, std::optional<CaptchaOutcome> &out) -> QCoro::Task<> { out = co_await p.ask(); };
        waiting(prompt, first);
        QVERIFY(prompt.isOpen());
        const std::optional<CaptchaOutcome> second = awaitTask(prompt.ask());
        QVERIFY(second && !second->request && !second->failed);
        QCOMPARE(requested.count(), 1);
        QVERIFY(!first);

        prompt.fail();
        prompt.succeed(QStringLiteral("late"), QStringLiteral("late"));
        QTRY_VERIFY(first);
        QVERIFY(first->failed);
        QVERIFY(!first->request);
    }

    // The screen (and its prompt) going away while it waits ends the wait, instead of leaving it
    // hanging, without handing its waiter anything to read of the gone prompt.
    void promptGoneWhileWaiting()
    {
        auto prompt = std::make_unique<CaptchaPrompt>();
        std::optional<CaptchaOutcome> outcome;
        bool ended = false;
        bool gone = false;
        auto waiting = [](CaptchaPrompt &p, std::optional<CaptchaOutcome> &out, bool &done, bool &ownerGone) -> QCoro::Task<> {
            try {
                out = co_await p.ask();
            } catch (const OwnerGone &) {
                ownerGone = true;
            }
            done = true;
        };
        waiting(*prompt, outcome, ended, gone);
        QVERIFY(!ended);
        prompt.reset();
        QTRY_VERIFY(ended);
        QVERIFY(gone);
        QVERIFY(!outcome);
    }

    // Tests and tools answer through the seam; the view is never asked.
    void seamAnswers()
    {
        CaptchaPrompt prompt([] { return CaptchaOutcome{std::nullopt, true}; });
        QSignalSpy requested(&prompt, &CaptchaPrompt::requested);
        const std::optional<CaptchaOutcome> outcome = awaitTask(prompt.ask());
        QVERIFY(outcome && outcome->failed);
        QCOMPARE(requested.count(), 0);
    }
};

VQ_TEST_MAIN(TestCaptchaPrompt)

#include "tst_captcha_prompt.moc"
