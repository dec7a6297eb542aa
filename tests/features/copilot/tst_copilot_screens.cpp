#include "interview_screen_rig.h"

#include "copilot/screens/copilot_session_presenter.h"

#include "api/api_errors.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vq;
using namespace vq::test;

namespace {

InterviewCopilotMessage translated(const QString &id, const QString &sound, const QString &soundTranslation)
{
    InterviewCopilotMessage m = CopilotRig::message(id, {}, {}, sound);
    m.soundTranslation = soundTranslation;
    return m;
}

} // namespace

// The presenter's rows, the status texts and the clocks; then the screen's decisions over a view
// model with a scripted session.
class TestCopilotScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transcriptLinesByStreams()
    {
        const QDateTime seen = QDateTime::fromString(QStringLiteral("2026-01-01T09:05:00"), Qt::ISODate);
        auto lookup = [seen](const QString &) { return std::optional(seen); };
        // The reducer lists a two-stream message twice (once per text).
        const InterviewCopilotMessage both = CopilotRig::message(QStringLiteral("m"), {}, {}, QStringLiteral("请介绍"), QStringLiteral("我叫"));
        const InterviewCopilotMessage micOnly = CopilotRig::message(QStringLiteral("n"), {}, {}, {}, QStringLiteral("嗯"));

        const auto two = CopilotSessionPresenter(std::nullopt, true, lookup).transcript({both, both, micOnly});
        QCOMPARE(two.size(), 3);
        QCOMPARE(two.at(0).id, QStringLiteral("m/sound"));
        QCOMPARE(two.at(0).speaker, std::optional(CopilotSpeaker::interviewer));
        QCOMPARE(two.at(1).id, QStringLiteral("m/microphone"));
        QCOMPARE(two.at(1).speaker, std::optional(CopilotSpeaker::you));
        QCOMPARE(two.at(1).firstSeenAt, std::optional(seen));
        QCOMPARE(two.at(2).id, QStringLiteral("n/microphone"));

        const auto one = CopilotSessionPresenter(std::nullopt, false, lookup).transcript({both, both, micOnly});
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0).id, QStringLiteral("m/sound"));
        QCOMPARE(one.at(0).speaker, std::nullopt);
    }

    void translationModes_data()
    {
        QTest::addColumn<int>("mode"); // -1: no translation target
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secondary");
        QTest::newRow("both") << int(ShowTranslation::both) << "Hello" << "Hello" << "你好";
        QTest::newRow("only translation") << int(ShowTranslation::onlyTranslation) << "Hello" << "Hello" << "";
        QTest::newRow("only original") << int(ShowTranslation::onlyOriginal) << "Hello" << "你好" << "";
        QTest::newRow("empty translation") << int(ShowTranslation::both) << "" << "你好" << "";
        QTest::newRow("no target") << -1 << "Hello" << "你好" << "";
    }
    void translationModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, translation);
        QFETCH(QString, text);
        QFETCH(QString, secondary);
        const CopilotSessionPresenter presenter(mode < 0 ? std::nullopt : std::optional(ShowTranslation(mode)), false, {});
        const auto lines = presenter.transcript({translated(QStringLiteral("m"), QStringLiteral("你好"), translation)});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).text, text);
        QCOMPARE(lines.at(0).secondaryText.value_or(QString()), secondary);
    }

    void questionsNumberedWithAnswerStatus()
    {
        const CopilotSessionPresenter presenter(std::nullopt, false, {});
        const auto views = presenter.questions({CopilotRig::message(QStringLiteral("a"), QStringLiteral("Q1"), QStringLiteral("  \n")),
                                                CopilotRig::message(QStringLiteral("b"), {}, QStringLiteral("answer only")),
                                                CopilotRig::message(QStringLiteral("c"), QStringLiteral("Q3"))});
        QCOMPARE(views.size(), 3);
        QCOMPARE(views.at(1).number, 2);
        QCOMPARE(views.at(1).question, QString());
        QCOMPARE(views.at(0).answerStatus(), CopilotAnswerStatus::writing);
        QCOMPARE(views.at(1).answerStatus(), CopilotAnswerStatus::written);
        CopilotQuestionView mock = views.at(2);
        mock.status = CopilotAnswerStatus::failed;
        QCOMPARE(mock.answerStatus(), CopilotAnswerStatus::failed);
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        using S = InterviewTranscriptionStatus;
        QTest::newRow("none") << int(S::none) << "" << "";
        QTest::newRow("paused") << int(S::paused) << "已暂停实时转写，面试仍在计费" << "Live transcription is paused. Interview billing continues.";
        QTest::newRow("interrupted") << int(S::interrupted) << "采集暂时中断，正在检查音频状态…" << "Audio capture was interrupted. Checking the audio source…";
        QTest::newRow("recovering") << int(S::recovering) << "正在恢复实时转写…" << "Restoring live transcription…";
        QTest::newRow("restored") << int(S::restored) << "实时转写已恢复" << "Live transcription restored.";
        QTest::newRow("disconnected") << int(S::disconnected) << "连接已断开，请重新开始面试" << "Connection lost. Please start a new interview.";
        QTest::newRow("pauseExpired") << int(S::pauseExpired) << "暂停时间过长，面试已结束，请重新开始"
                                      << "The pause limit was reached. Please start a new interview.";
        QTest::newRow("audioUnavailable") << int(S::audioUnavailable) << "音频中断且无法恢复，请检查音频来源后重试"
                                          << "Audio could not be restored. Check the audio source and try again.";
        QTest::newRow("providerTimeout") << int(S::providerTimeout) << "语音识别超时，请重新开始面试"
                                         << "Speech recognition timed out. Please start a new interview.";
        QTest::newRow("providerFailed") << int(S::providerFailed) << "语音识别服务异常，请稍后重试"
                                        << "Speech recognition is unavailable. Please try again later.";
        QTest::newRow("recoveryFailed") << int(S::recoveryFailed) << "恢复转写失败，请重新开始面试"
                                        << "Transcription could not be restored. Please start a new interview.";
        QTest::newRow("authorizationExpired") << int(S::authorizationExpired) << "本次面试连接已到期，请重新开始"
                                              << "This interview connection has expired. Please start a new interview.";
    }
    void statusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        const auto s = InterviewTranscriptionStatus(status);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("zh"))).value_or(QString()), zh);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("en"))).value_or(QString()), en);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("zh"))).has_value(), s != InterviewTranscriptionStatus::none);
    }

    void clocks_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("leftZh");
        QTest::addColumn<QString>("leftEn");
        QTest::newRow("0") << qint64(0) << "00:00" << "剩 0:00" << "0:00 left";
        QTest::newRow("59") << qint64(59) << "00:59" << "剩 0:59" << "0:59 left";
        QTest::newRow("125") << qint64(125) << "02:05" << "剩 2:05" << "2:05 left";
        QTest::newRow("3599") << qint64(3599) << "59:59" << "剩 59:59" << "59:59 left";
        QTest::newRow("3600") << qint64(3600) << "1:00:00" << "剩 1 小时 0 分" << "1 h 0 min left";
        QTest::newRow("3660") << qint64(3660) << "1:01:00" << "剩 1 小时 1 分" << "1 h 1 min left";
        QTest::newRow("36000") << qint64(36000) << "10:00:00" << "剩 10 小时 0 分" << "10 h 0 min left";
        QTest::newRow("negative") << qint64(-5) << "00:00" << "剩 0:00" << "0:00 left";
    }
    void clocks()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, elapsed);
        QFETCH(QString, leftZh);
        QFETCH(QString, leftEn);
        const std::chrono::milliseconds d = std::chrono::seconds(seconds);
        QCOMPARE(formatElapsedTime(d), elapsed);
        QCOMPARE(formatTimeLeft(d, AppLocalizations::load(QStringLiteral("zh"))), leftZh);
        QCOMPARE(formatTimeLeft(d, AppLocalizations::load(QStringLiteral("en"))), leftEn);
        QCOMPARE(formatClockTime(QDateTime(QDate(2026, 1, 1), QTime(9, 5))), QStringLiteral("09:05"));
    }

    void formulasShownAsCode_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inline") << "复杂度 $O(n \\log n)$ 即可" << "复杂度 `O(n \\log n)` 即可";
        QTest::newRow("display") << "公式：$$E=mc^2$$" << "公式：\n```\nE=mc^2\n```\n";
        QTest::newRow("bracket") << "\\(a+b\\) 与 \\[x^2\\]" << "`a+b` 与 \n```\nx^2\n```\n";
        QTest::newRow("prices stay") << "花了 $ 5 和 $ 6" << "花了 $ 5 和 $ 6";
    }
    void formulasShownAsCode()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QCOMPARE(answerMarkdownForDisplay(answer), shown);
    }

    // ---- The screen ----

    void phoneNewQuestionCardNamesItsNumber()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("第一问"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("b"), QStringLiteral("第二问"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("c"), QStringLiteral("第三问"), QStringLiteral("答")));
        // The card comes after the next frame, for the question that is new by then.
        QVERIFY(rig.notifications.cards.isEmpty());
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.last();
        QCOMPARE(card->title(), QStringLiteral("新问题 3"));
        QCOMPARE(card->message(), QStringLiteral("第三问"));
        QCOMPARE(card->icon(), QStringLiteral("help"));
        QCOMPARE(card->actionLabel(), QStringLiteral("查看"));
        QCOMPARE(rig.notifications.durations.last(), 3);
        QVERIFY(!vm.newQuestion());
        card->tap();
        QCOMPARE(vm.currentQuestionMessage()->id, QStringLiteral("c"));
        QCOMPARE(state.questions().size(), 3);
    }

    void desktopNewQuestionsStayUnseenUntilPicked()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("一"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("答")));
        QCOMPARE(state.unseenQuestionIds(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(rig.notifications.cards.isEmpty());
        state.selectQuestionIndex(1);
        QCOMPARE(state.unseenQuestionIds(), QStringList{QStringLiteral("a")});
        QCOMPARE(vm.currentQuestionIndex(), 1);
    }

    void audioNoticeCard_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("restored") << "麦克风采集已恢复" << int(NotificationTone::success) << "mic";
        QTest::newRow("stalled") << "麦克风采集中断，正在自动恢复…" << int(NotificationTone::warning) << "mic_off";
        QTest::newRow("suspended") << "采集暂时中断，正在检查音频状态…" << int(NotificationTone::warning) << "mic_off";
    }
    // An audio notice becomes a 5 s card after the next frame, with the microphone icon when
    // capture is back and the crossed-out one otherwise; the notice is then used up.
    void audioNoticeCard()
    {
        QFETCH(QString, notice);
        QFETCH(int, tone);
        QFETCH(QString, icon);
        InterviewScreenRig rig;
        rig.open(false);
        Q_EMIT rig.copilot.coordinator->onAudioNotice(notice);
        QCOMPARE(rig.copilot.vm->audioNotice(), std::optional(notice));
        QVERIFY(rig.notifications.cards.isEmpty());
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("音频提示"));
        QCOMPARE(card->message(), notice);
        QCOMPARE(int(card->tone()), tone);
        QCOMPARE(card->icon(), icon);
        QCOMPARE(rig.notifications.durations.first(), 5);
        QVERIFY(!rig.copilot.vm->audioNotice());
    }

    // A notice used up before the frame came shows nothing; the screen shows none once closed.
    void noticesGoneByTheNextFrameShowNothing()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        Q_EMIT rig.copilot.coordinator->onAudioNotice(QStringLiteral("麦克风采集已恢复"));
        rig.copilot.vm->clearAudioNotice();
        Q_EMIT rig.copilot.coordinator->onError(QStringLiteral("服务器繁忙"));
        state.close();
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        QCoreApplication::processEvents();
        QVERIFY(rig.notifications.cards.isEmpty());
    }

    // A language the service refuses: the view model has closed the session already; after the
    // next frame the screen leaves, and its closing does not close the session again.
    void languageRejectionLeavesWithoutClosingAgain()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        Q_EMIT coordinator.onLanguageRejected(QStringLiteral("unsupported_source_language"));
        if (rig.copilot.vm->languageRejected()) {
            QCOMPARE(rig.navigator.pops, 0);
        }
        QTRY_COMPARE(rig.navigator.pops, 1);
        QVERIFY(rig.copilot.vm->languageRejected());
        QCOMPARE(coordinator.closes, QList<bool>{false});
        state.close();
        QCOMPARE(coordinator.closes, QList<bool>{false});
        QCOMPARE(rig.navigator.pops, 1);
    }

    void typedQuestionOutcomes()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        state.setQuestionDraft(QStringLiteral("   "));
        QVERIFY(state.sendDraft()); // closes, text kept
        QCOMPARE(state.questionDraft(), QStringLiteral("   "));
        QCOMPARE(rig.notifications.errorToasts, QStringList{QStringLiteral("输入内容不能为空")});

        state.setQuestionDraft(QStringLiteral(" 为什么离职？"));
        QVERIFY(state.sendDraft());
        QCOMPARE(state.questionDraft(), QString());
        QCOMPARE(rig.copilot.coordinator->sentSettings.size(), 1);

        rig.copilot.clock.advance(std::chrono::seconds(2));
        state.setQuestionDraft(QStringLiteral("再来一个"));
        QVERIFY(!state.sendDraft()); // the dialog stays open during the cooldown
        QCOMPARE(state.questionDraft(), QStringLiteral("再来一个"));
        QCOMPARE(rig.notifications.infoToasts, QStringList{QStringLiteral("请等待 3 秒后再发送")});
    }

    void endingClosesBeforeTheReviewHandOff()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.endsSessionOnClose = true;
        coordinator.runSession(rig.copilot.clock.now());
        rig.copilot.clock.advance(std::chrono::minutes(11));
        rig.navigator.onPop = [&] { rig.order.append(QStringLiteral("pop")); };
        rig.order.clear();
        QObject::connect(&coordinator, &InterviewSessionCoordinator::onSessionEnded, &coordinator,
                         [&] { rig.order.append(QStringLiteral("closed")); });
        state.confirmEnd(true);
        QCOMPARE(coordinator.closes, QList<bool>{true});
        QCOMPARE(rig.order, (QStringList{QStringLiteral("closed"), QStringLiteral("pop"), QStringLiteral("review")}));
        QCOMPARE(rig.reviewRequests.size(), 1);
        QVERIFY(rig.reviewRequests.first() >= std::chrono::minutes(10));
        QVERIFY(!rig.copilot.vm->takeStoreReviewEligibleSession());
    }

    void shortSessionAsksNoReviewAndBackLeavesWhenIdle()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.endsSessionOnClose = true;
        coordinator.runSession(rig.copilot.clock.now());
        QSignalSpy endDialogs(&state, &InterviewScreenState::endDialogRequested);
        state.handleBack();
        QCOMPARE(endDialogs.size(), 1);
        QCOMPARE(endDialogs.first().first().toBool(), true);
        QCOMPARE(rig.navigator.pops, 0);
        rig.copilot.clock.advance(std::chrono::minutes(3));
        state.confirmEnd(false);
        QVERIFY(rig.reviewRequests.isEmpty());
        QCOMPARE(rig.navigator.pops, 0);
        state.handleBack();
        QCOMPARE(rig.navigator.pops, 1);
        QCOMPARE(endDialogs.size(), 1);
    }

    void closingEndsTheSessionAndLetsTheDisplaySleep()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        rig.copilot.vm->handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("一")));
        state.close();
        QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
        QCOMPARE(rig.copilot.coordinator->closes, QList<bool>{true});
        QVERIFY(rig.copilot.vm->questionAnswerPairs().isEmpty());
    }

    void networkErrorReadsAsTheRelayHint_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("relayHint");
        QTest::newRow("network error") << "network error" << true;
        QTest::newRow("other") << "服务器繁忙" << false;
    }
    void networkErrorReadsAsTheRelayHint()
    {
        QFETCH(QString, error);
        QFETCH(bool, relayHint);
        InterviewScreenRig rig;
        rig.open(false);
        Q_EMIT rig.copilot.coordinator->onError(error);
        QVERIFY(rig.notifications.cards.isEmpty()); // after the next frame
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->message().startsWith(QStringLiteral("请确认手机和电脑在同一可信局域网")), relayHint);
        if (!relayHint) {
            QCOMPARE(card->message(), error);
        }
        QCOMPARE(card->title(), QStringLiteral("出错了，请稍后再试。"));
        QCOMPARE(card->tone(), NotificationTone::error);
        QVERIFY(rig.copilot.vm->errorMessage() == std::nullopt);
    }

    void startRefusedForPointsOpensTheExhaustedDialog()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                        Result<void>::error(ApiError(402, 407002, QStringLiteral("{}")))};
        };
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        state.startInterview();
        QTRY_COMPARE(dialogs.size(), 1);
        QVERIFY(rig.notifications.errorToasts.isEmpty());
    }

    void exhaustedThenBoughtOffersRestart()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        coordinator.connected = false;
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_COMPARE(dialogs.size(), 1);
        QVERIFY(!rig.copilot.vm->balanceExhausted());
        state.balanceExhaustedDialogClosed(true);
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("interview_balance_exhausted")});
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("已到账"));
        QCOMPARE(card->tone(), NotificationTone::success);
        const int starts = coordinator.starts.size();
        card->tap();
        QTRY_COMPARE(coordinator.starts.size(), starts + 1);
    }

    void exhaustedWhilePurchaseOpenWaitsForIt_data()
    {
        QTest::addColumn<bool>("bought");
        QTest::newRow("bought") << true;
        QTest::newRow("not bought") << false;
    }
    void exhaustedWhilePurchaseOpenWaitsForIt()
    {
        QFETCH(bool, bought);
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        rig.paywall.bought = bought;
        rig.paywall.gate.close();
        startDetached(state.buyPointsDuringInterview(), "test purchase");
        QTRY_VERIFY(state.isPaywallOpen());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        coordinator.connected = false;
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_VERIFY(state.balanceExhaustedWhilePaywallOpen());
        QCOMPARE(dialogs.size(), 0);
        rig.paywall.gate.open();
        QTRY_VERIFY(!state.balanceExhaustedWhilePaywallOpen());
        QTRY_COMPARE(dialogs.size() + int(rig.notifications.cards.size()), 1);
        QCOMPARE(dialogs.size(), bought ? 0 : 1);
        if (bought) {
            QCOMPARE(rig.notifications.cards.first()->title(), QStringLiteral("已到账"));
        }
    }

    void restartCardDoesNothingWhenConnectedAgain()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        state.offerRestart();
        QCOMPARE(rig.notifications.cards.size(), 1);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        const int starts = rig.copilot.coordinator->starts.size();
        rig.notifications.cards.first()->tap();
        QCoreApplication::processEvents();
        QCOMPARE(rig.copilot.coordinator->starts.size(), starts);
    }

    // The runway's warnings become the low-balance card, worded by level; "购买点数" on it opens the
    // paywall, and a warning that comes while the paywall is open shows no second card over it.
    void lowBalanceWarningsShowTheCard()
    {
        InterviewScreenRig rig;
        rig.open(false);
        // 25 points when the session starts, spent at 10 a minute: 2 min 30 s of runway.
        const QDateTime start = rig.copilot.clock.now();
        rig.copilot.repository.balance = [&rig, start] { return Result<qint64>::ok(25 - start.secsTo(rig.copilot.clock.now()) / 6); };
        rig.copilot.coordinator->runSession(start);
        QCoreApplication::processEvents();
        QVERIFY(rig.notifications.cards.isEmpty());

        rig.copilot.clock.advance(std::chrono::seconds(30));
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("点数即将用完"));
        QCOMPARE(card->message(), QStringLiteral("约 2 分钟后面试将停止，购买点数后可继续本场面试。"));
        QCOMPARE(card->tone(), NotificationTone::warning);
        QVERIFY(!rig.copilot.vm->lowBalanceWarning()); // taken by the screen

        rig.paywall.gate.close();
        card->tap();
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("interview_low_balance_warning")});
        rig.copilot.clock.advance(std::chrono::seconds(60));
        QTRY_VERIFY(rig.copilot.repository.balanceCalls >= 2);
        QCoreApplication::processEvents();
        QCOMPARE(rig.notifications.cards.size(), 1);
        rig.paywall.gate.open();
    }
};

QTEST_MAIN(TestCopilotScreens)
#include "tst_copilot_screens.moc"
