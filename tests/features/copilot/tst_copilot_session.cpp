// The copilot view model over fakes: its load, a session's commands and news, the points
// monitor and the question selection.
#include "copilot_test_rig.h"
#include "suite_main.h"

#include "copilot/home/home_interview_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {
Thread resumeSummary(const QString &id)
{
    return Thread{id, QStringLiteral("简历 ") + id, QDateTime(QDate(2026, 1, 1), QTime(8, 0)), {}, {}};
}
} // namespace

class TestCopilotSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Load ----

    void loadAppliesEveryStepAndStoresDefaults()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(vm.load().completed());
        // The desktop build starts in the double-stream mode of its advanced capture.
        QCOMPARE(vm.interviewSettings().mode, InterviewCopilotSessionMode::doubleStream);
        QCOMPARE(vm.interviewCaptureMode(), InterviewCaptureMode::advanced);
        QCOMPARE(vm.interviewSettings().silenceTimeout, 800);
        QVERIFY(vm.interviewSettings().knowledgeBaseEnabled);
        QVERIFY(!vm.autoJumpToNewQuestion());
        // Nothing was stored: the defaults are stored now.
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::silenceTimeoutKey).toLongLong(), 800);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::knowledgeBaseEnabledKey).toBool(), true);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::autoJumpToNewQuestionKey).toBool(), false);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::modelTierKey).toString(), QStringLiteral("standard"));
        QVERIFY(vm.interviewModelTier());
        QCOMPARE(vm.interviewModelTier()->id, QStringLiteral("standard"));
        QCOMPARE(vm.interviewSettings().speechLanguageCode, QStringLiteral("zh-CN"));
        QVERIFY(vm.canStartWithInterviewLanguages());
        QCOMPARE(rig.repository.languageLocales, QStringList{QStringLiteral("zh-CN")});
        QVERIFY(rig.coordinator);
        QCOMPARE(rig.coordinator->lifecycle.value(0), AppLifecycleState::resumed);
    }

    void loadFailsWithTheFirstFailingStep_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty tiers") << "tiers-empty" << "Interview model tiers are not available";
        QTest::newRow("tiers") << "tiers" << "tiers down";
        QTest::newRow("resumes before tiers") << "resumes+tiers" << "resumes down";
        QTest::newRow("languages before tiers") << "languages+tiers" << "languages down";
        QTest::newRow("prompts read first") << "prompts+resumes" << "";
        // Hotwords and edge nodes keep their own error and never fail the load.
        QTest::newRow("hotwords") << "hotwords" << "ok";
        QTest::newRow("edge nodes") << "edges" << "ok";
    }
    void loadFailsWithTheFirstFailingStep()
    {
        QFETCH(QString, failing);
        QFETCH(QString, expected);
        CopilotRig rig;
        const auto down = [](const char *text) { return std::make_exception_ptr(StateException(QString::fromLatin1(text))); };
        if (failing.contains(QLatin1String("tiers-empty"))) {
            rig.repository.modelTiers = [] { return Result<InterviewModelTierCatalog>::ok({}); };
        } else if (failing.contains(QLatin1String("tiers"))) {
            rig.repository.modelTiers = [down] { return Result<InterviewModelTierCatalog>::error(down("tiers down")); };
        }
        if (failing.contains(QLatin1String("resumes"))) {
            rig.repository.resumes = [down](int) { return Result<ListThreads>::error(down("resumes down")); };
        }
        if (failing.contains(QLatin1String("languages"))) {
            rig.repository.languages = [down](const auto &) { return Result<InterviewLanguageCatalogLoad>::error(down("languages down")); };
        }
        if (failing.contains(QLatin1String("hotwords"))) {
            rig.repository.hotwords = [down] { return Result<QList<InterviewHotword>>::error(down("hotwords down")); };
        }
        if (failing.contains(QLatin1String("edges"))) {
            rig.repository.edgeNodes = [down] { return Result<QList<InterviewEdgeNode>>::error(down("edges down")); };
        }
        if (failing.contains(QLatin1String("prompts"))) {
            rig.store.values.insert(InterviewSharedPreferencesRepository::answerInstructionsKey, QStringLiteral("x"));
            rig.store.failReads = true;
        }
        CopilotViewModel &vm = rig.loaded();
        if (expected == QLatin1String("ok")) {
            QVERIFY(vm.load().completed());
            QVERIFY(vm.interviewHotwordError() || vm.interviewEdgeNodesError());
            return;
        }
        QVERIFY(vm.load().error());
        if (!expected.isEmpty()) {
            QCOMPARE(vm.load().result()->errorText().contains(expected), true);
        }
        if (failing.contains(QLatin1String("tiers"))) {
            QVERIFY(!vm.interviewModelTier()); // and reading it is no failure
        }
    }

    void storedValuesAreUsed()
    {
        CopilotRig rig;
        rig.store.values.insert(InterviewSharedPreferencesRepository::silenceTimeoutKey, qint64(1500));
        rig.store.values.insert(InterviewSharedPreferencesRepository::knowledgeBaseEnabledKey, false);
        rig.store.values.insert(InterviewSharedPreferencesRepository::autoJumpToNewQuestionKey, true);
        rig.store.values.insert(InterviewSharedPreferencesRepository::modelTierKey, QStringLiteral("retired"));
        CopilotViewModel &vm = rig.loaded();
        QCOMPARE(vm.interviewSettings().silenceTimeout, 1500);
        QVERIFY(!vm.interviewSettings().knowledgeBaseEnabled);
        QVERIFY(vm.autoJumpToNewQuestion());
        // A tier the catalog no longer offers: the default, stored.
        QCOMPARE(vm.interviewModelTier()->id, QStringLiteral("standard"));
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::modelTierKey).toString(), QStringLiteral("standard"));
    }

    // The auto-jump choice: none stored is written down as off; one that cannot be read leaves the
    // session with auto-jump off and the saved choice as the user made it.
    void theAutoJumpChoiceOnLoad_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("storedAfter");
        QTest::newRow("none stored") << false << QVariant() << QVariant(false);
        QTest::newRow("unreadable") << true << QVariant(true) << QVariant(true);
    }
    void theAutoJumpChoiceOnLoad()
    {
        QFETCH(bool, unreadable);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, storedAfter);
        const QString key = InterviewSharedPreferencesRepository::autoJumpToNewQuestionKey;
        CopilotRig rig;
        if (stored.isValid()) {
            rig.store.values.insert(key, stored);
        }
        if (unreadable) {
            rig.scripted.failReadsOf = key;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to get auto jump to new question ")));
        }
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(!vm.autoJumpToNewQuestion());
        QTRY_COMPARE(rig.store.values.value(key), storedAfter);
    }

    void resumeSelectionFollowsTheFirstPage_data()
    {
        QTest::addColumn<QStringList>("page1");
        QTest::addColumn<QString>("selectedBefore");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("none yet: the first") << QStringList{"1", "2"} << "" << "1";
        QTest::newRow("listed: kept") << QStringList{"1", "2"} << "2" << "2";
        QTest::newRow("on a later page only: the first") << QStringList{"1", "2"} << "9" << "1";
        QTest::newRow("no resumes: cleared") << QStringList{} << "2" << "";
    }
    void resumeSelectionFollowsTheFirstPage()
    {
        QFETCH(QStringList, page1);
        QFETCH(QString, selectedBefore);
        QFETCH(QString, selectedAfter);
        CopilotRig rig;
        rig.repository.resumesGate.close();
        CopilotViewModel &vm = rig.create();
        // While the first page loads the list is neither loaded nor failed.
        QVERIFY(!vm.resumesLoaded());
        QVERIFY(!vm.resumesLoadFailed());
        if (!selectedBefore.isEmpty()) {
            vm.setInterviewResume(resumeSummary(selectedBefore));
        }
        rig.repository.resumes = [page1](int) {
            ListThreads list{2, {}};
            for (const QString &id : page1) {
                list.threads.append(resumeSummary(id));
            }
            return Result<ListThreads>::ok(list);
        };
        rig.repository.resumesGate.open();
        QTRY_VERIFY(!vm.load().running());
        QVERIFY(vm.resumesLoaded());
        QCOMPARE(vm.interviewSettings().resume ? vm.interviewSettings().resume->id : QString(), selectedAfter);
        QCOMPARE(vm.resumes().size(), page1.size());
    }

    void loadMoreResumesOnlyWhenThereIsMoreAndNothingLoads()
    {
        CopilotRig rig;
        rig.repository.resumes = [](int page) { return Result<ListThreads>::ok(ListThreads{2, {resumeSummary(QString::number(page))}}); };
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(vm.hasMoreResumes());
        rig.repository.resumesGate.close();
        vm.loadMoreResumes();
        vm.loadMoreResumes(); // a page is loading: nothing
        QCOMPARE(rig.repository.resumePages, (QList<int>{1, 2}));
        rig.repository.resumesGate.open();
        QTRY_VERIFY(!vm.listResumes().running());
        QCOMPARE(vm.resumes().size(), 2);
        QVERIFY(!vm.hasMoreResumes());
        vm.loadMoreResumes(); // the last page was reached
        QCOMPARE(rig.repository.resumePages.size(), 2);
    }

    // A later page that fails keeps what was loaded, and the list is not failed: only the first
    // page's failure is.
    void aLaterResumePageThatFailsKeepsTheList()
    {
        CopilotRig rig;
        rig.repository.resumes = [](int page) {
            if (page == 2) {
                return Result<ListThreads>::error(StateException(QStringLiteral("page 2 down")));
            }
            return Result<ListThreads>::ok(ListThreads{2, {resumeSummary(QString::number(page))}});
        };
        CopilotViewModel &vm = rig.loaded();
        vm.loadMoreResumes();
        QTRY_VERIFY(!vm.listResumes().running());
        QCOMPARE(vm.resumes().size(), 1);
        QVERIFY(vm.resumesLoaded());
        QVERIFY(!vm.resumesLoadFailed());
    }

    // Reading the first page again replaces the list and leaves it loaded.
    void readingTheFirstPageAgainReplacesTheList()
    {
        CopilotRig rig;
        rig.repository.resumes = [](int page) { return Result<ListThreads>::ok(ListThreads{2, {resumeSummary(QString::number(page))}}); };
        CopilotViewModel &vm = rig.loaded();
        QCOMPARE(vm.resumes().size(), 1);
        completed(vm.listResumes().execute(1));
        QCOMPARE(vm.resumes().size(), 1);
        QVERIFY(vm.resumesLoaded());
        QVERIFY(!vm.resumesLoadFailed());
    }

    void disposeDropsLateAnswersAndStopsEverything()
    {
        CopilotRig rig;
        rig.repository.languagesGate.close();
        rig.repository.edgeNodesGate.close();
        CopilotViewModel &vm = rig.create();
        QSignalSpy changed(&vm, &CopilotViewModel::changed);
        vm.dispose();
        QCOMPARE(rig.coordinator->disposes, 1);
        rig.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e"), QStringLiteral("r"), {}, true, true, true, true}});
        };
        rig.repository.languagesGate.open();
        rig.repository.edgeNodesGate.open();
        QTRY_VERIFY(!vm.load().running());
        QVERIFY(vm.interviewEdgeNodes().isEmpty());
        QVERIFY(vm.isLoadingInterviewLanguages()); // the answer was dropped whole
        QCOMPARE(changed.count(), 0);
        // Coordinator news after dispose changes nothing.
        Q_EMIT rig.coordinator->onError(QStringLiteral("late"));
        QVERIFY(!vm.errorMessage());
        // Nor does a late call reach a listener.
        vm.setInterviewResume(resumeSummary(QStringLiteral("9")));
        QCOMPARE(changed.count(), 0);
    }

    void disposeDuringASessionStopsItsTimersAndRecording()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        Q_EMIT rig.coordinator->onRecordingChanged(true);
        QCOMPARE(rig.clock.activeTimerCount(), 1);
        QSignalSpy recording(&vm, &CopilotViewModel::isRecordingChanged);
        vm.dispose();
        QCOMPARE(rig.clock.activeTimerCount(), 0);
        QCOMPARE(rig.coordinator->disposes, 1);
        QVERIFY(!vm.isRecording());
        rig.clock.advance(60s);
        QCOMPARE(rig.repository.balanceCalls, 1); // no tick reads any more
        vm.dispose(); // once only
        QCOMPARE(rig.coordinator->disposes, 1);
    }

    // ---- What Home stands on ----

    void homeSelectsAResumeForTheInterview()
    {
        CopilotRig rig;
        CopilotViewModel *made = nullptr;
        HomeInterviewController home(
            [&rig, &made] {
                rig.create();
                made = rig.vm.get();
                return std::move(rig.vm);
            },
            rig.analytics);
        QCOMPARE(&home.copilot(), made);
        QTRY_VERIFY(!home.copilot().load().running());
        home.selectResume(resumeSummary(QStringLiteral("7")));
        QVERIFY(home.resumeChosenByUser());
        QCOMPARE(home.copilot().interviewSettings().resume->id, QStringLiteral("7"));
        QCOMPARE(rig.analytics.actions(QStringLiteral("resume_changed")).size(), 1);
        home.dispose();
        QVERIFY(home.copilot().isDisposed());
    }

    void theHandoffKeepsWhatWasGiven()
    {
        InterviewHomeHandoff handoff;
        QSignalSpy changed(&handoff, &InterviewHomeHandoff::changed);
        handoff.hand(std::nullopt, std::nullopt);
        QCOMPARE(changed.count(), 0);
        handoff.hand(InterviewJdAttachment{3, QStringLiteral("后端")}, std::nullopt);
        handoff.hand(std::nullopt, QStringLiteral("9"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(handoff.takePendingJdAttachment()->attemptId, 3); // kept when only a resume came later
        QCOMPARE(handoff.takePendingResumeId(), std::optional<QString>(QStringLiteral("9")));
        QVERIFY(!handoff.hasPending());
    }

    // ---- Starting a session ----

    void startGuards_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("languages failed") << "languages" << "面试语言暂不可用，请刷新语言列表并确认选择。";
        QTest::newRow("edge node gone") << "edge" << "所选处理节点已不可用，请重新选择。";
        QTest::newRow("no tier (single stream)") << "tier" << "Interview model tier has not been loaded";
    }
    void startGuards()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        CopilotRig rig;
        if (situation == QLatin1String("languages")) {
            rig.repository.languages = [](const auto &) {
                return Result<InterviewLanguageCatalogLoad>::error(StateException(QStringLiteral("down")));
            };
        }
        if (situation == QLatin1String("tier")) {
            rig.repository.modelTiers = [] { return Result<InterviewModelTierCatalog>::ok({}); };
        }
        rig.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e1"), QStringLiteral("sh"), QStringLiteral("https://e1/ping"), true, true, true, true}});
        };
        CopilotViewModel &vm = rig.loaded();
        Command0<InterviewSessionStartOutcome> *command = &vm.startInterviewCopilotSession();
        if (situation == QLatin1String("edge")) {
            QVERIFY(vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh"))));
            QTRY_VERIFY(!vm.isLoadingInterviewLanguages());
            rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({}); };
            completed(vm.reloadInterviewEdgeNodes());
        }
        if (situation == QLatin1String("tier")) {
            command = &vm.startSingleStreamInterviewWithRecording();
        }
        completed(command->execute());
        QVERIFY(command->error());
        QCOMPARE(command->result()->errorText().contains(expected), true);
        QVERIFY(rig.coordinator->starts.isEmpty());
    }

    void startBuildsTheRequestAndMapsTheOutcome_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("resultOk");
        QTest::addColumn<bool>("commandOk");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("started") << int(InterviewSessionStartOutcome::started) << true << true << "";
        QTest::newRow("started with error") << int(InterviewSessionStartOutcome::started) << false << false << "cause";
        QTest::newRow("rejected with error") << int(InterviewSessionStartOutcome::rejected) << false << true << "";
        QTest::newRow("superseded with error") << int(InterviewSessionStartOutcome::superseded) << false << true << "";
        QTest::newRow("failed without cause") << int(InterviewSessionStartOutcome::failed) << true << false << "Failed to start interview session";
        QTest::newRow("failed with cause") << int(InterviewSessionStartOutcome::failed) << false << false << "cause";
    }
    void startBuildsTheRequestAndMapsTheOutcome()
    {
        QFETCH(int, outcome);
        QFETCH(bool, resultOk);
        QFETCH(bool, commandOk);
        QFETCH(QString, errorText);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(InterviewAnswerInstruction(QStringLiteral("简洁"), QStringLiteral("回答要简洁"))));
        rig.coordinator->startReply = [&](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{static_cast<InterviewSessionStartOutcome>(outcome),
                resultOk ? Result<void>::ok() : Result<void>::error(StateException(QStringLiteral("cause")))};
        };
        completed(vm.startInterviewCopilotSession().execute());
        QCOMPARE(rig.coordinator->starts.size(), 1);
        const InterviewSessionStartRequest &request = *rig.coordinator->starts.first();
        QVERIFY(request.useDesktopAudioCapture);
        QVERIFY(!request.startMicrophoneCapture);
        QVERIFY(!request.pcRelayHost);
        QCOMPARE(request.answerInstruction, std::optional<QString>(QStringLiteral("回答要简洁")));
        QCOMPARE(request.networkErrorMessage, QStringLiteral("network error"));
        QCOMPARE(request.settings, vm.interviewSettings());
        const auto &result = *vm.startInterviewCopilotSession().result();
        QCOMPARE(result.isOk(), commandOk);
        if (commandOk) {
            QCOMPARE(int(result.value()), outcome);
        } else {
            QVERIFY(result.errorText().contains(errorText));
        }
        QVERIFY(!vm.isStartingSession());
    }

    void aSecondStartWhileOneRunsIsRejectedWithoutReachingTheCoordinator()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->startGate.close();
        startDetached(vm.startInterviewCopilotSession().execute(), "test start");
        QVERIFY(vm.isStartingSession());
        completed(vm.startSingleStreamInterviewWithRecording().execute());
        QCOMPARE(vm.startSingleStreamInterviewWithRecording().result()->value(), InterviewSessionStartOutcome::rejected);
        QCOMPARE(rig.coordinator->starts.size(), 1);
        // Choices are frozen meanwhile.
        vm.setInterviewSpeechLanguageCode(QStringLiteral("en-US"));
        QCOMPARE(vm.interviewSettings().speechLanguageCode, QStringLiteral("zh-CN"));
        rig.coordinator->startGate.open();
        QTRY_VERIFY(!vm.startInterviewCopilotSession().running());
        QCOMPARE(vm.startInterviewCopilotSession().result()->value(), InterviewSessionStartOutcome::started);
    }

    void aCatalogAnswerDuringAStartIsDeferredAndReloadedWhenTheStartFails()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->startGate.close();
        rig.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed, Result<void>::error(StateException(QStringLiteral("x")))};
        };
        startDetached(vm.startInterviewCopilotSession().execute(), "test start");
        completed(vm.reloadInterviewLanguages());
        QVERIFY(vm.languageReloadDeferred());
        const qsizetype callsBefore = rig.repository.languageCalls.size();
        rig.coordinator->startGate.open();
        QTRY_VERIFY(!vm.startInterviewCopilotSession().running());
        QCOMPARE(rig.repository.languageCalls.size(), callsBefore + 1);
        QVERIFY(!vm.languageReloadDeferred());
    }

    void aLanguageRejectionClosesReloadsAndTellsTheUser()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                Result<void>::error(InterviewLanguageRejectedException(QStringLiteral("unsupported_source_language")))};
        };
        const qsizetype callsBefore = rig.repository.languageCalls.size();
        completed(vm.startInterviewCopilotSession().execute());
        QVERIFY(vm.startInterviewCopilotSession().error());
        QCOMPARE(rig.coordinator->closes, QList<bool>{false});
        QVERIFY(vm.languageRejected());
        QCOMPARE(rig.repository.languageCalls.size(), callsBefore + 1);
        QCOMPARE(vm.interviewLanguageNotice(), std::optional<QString>(CopilotViewModel::languageRejectedNoticeText));
        // The next start clears it.
        rig.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::started, Result<void>::ok()};
        };
        completed(vm.startInterviewCopilotSession().execute());
        QVERIFY(!vm.languageRejected());
    }

    void coordinatorNewsBecomeObservableValues()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        FakeSessionCoordinator &c = *rig.coordinator;
        QSignalSpy errors(&vm, &CopilotViewModel::errorMessageChanged);
        Q_EMIT c.onError(QStringLiteral("出错了"));
        Q_EMIT c.onError(QStringLiteral("出错了")); // the same text: no second notification
        QCOMPARE(errors.count(), 1);
        QCOMPARE(vm.errorMessage(), std::optional<QString>(QStringLiteral("出错了")));
        Q_EMIT c.onAudioNotice(QStringLiteral("麦克风已恢复"));
        QCOMPARE(vm.audioNotice(), std::optional<QString>(QStringLiteral("麦克风已恢复")));
        Q_EMIT c.onRecordingChanged(true);
        QVERIFY(vm.isRecording());
        Q_EMIT c.onMessage(CopilotRig::message(QStringLiteral("m1"), QStringLiteral("Q"), QStringLiteral("A")));
        QCOMPARE(vm.messageRevision(), 1);

        const QDateTime start = rig.clock.now();
        c.runSession(start);
        QCOMPARE(vm.sessionStartedAt(), std::optional<QDateTime>(start));
        QCOMPARE(rig.analytics.actions(QStringLiteral("auto_jump_setting")).last().value(QStringLiteral("trigger")).toString(),
            QStringLiteral("session_start"));
        QCOMPARE(rig.repository.balanceCalls, 1); // the monitor's first read, at once
        QCOMPARE(rig.clock.activeTimerCount(), 1);

        Q_EMIT c.onBalanceExhausted();
        QVERIFY(vm.balanceExhausted());
        QCOMPARE(rig.clock.activeTimerCount(), 0);

        c.runSession(start);
        c.connected = false;
        Q_EMIT c.onConnectionChanged();
        QCOMPARE(rig.clock.activeTimerCount(), 0);

        rig.clock.advance(12min);
        Q_EMIT c.onSessionEnded(true);
        QTRY_COMPARE(rig.store.values.value(QString::fromLatin1(UserRatingRepository::interviewMinutesKey)).toLongLong(), 12);
        QVERIFY(vm.takeStoreReviewEligibleSession().has_value());
        QVERIFY(!vm.takeStoreReviewEligibleSession().has_value());
        Q_EMIT c.onSessionEnded(true); // nothing left to record
        QCOMPARE(rig.store.values.value(QString::fromLatin1(UserRatingRepository::interviewMinutesKey)).toLongLong(), 12);

        Q_EMIT c.onLanguageRejected(QStringLiteral("unsupported_translation_pair"));
        QTRY_VERIFY(vm.languageRejected());
        QCOMPARE(c.closes.last(), false);
    }

    void durationAndStoreReviewEligibility_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("user, 9:59") << 599 << true << 9 << false;
        QTest::newRow("user, 10:00") << 600 << true << 10 << true;
        QTest::newRow("server, 30:00") << 1800 << false << 30 << false;
    }
    void durationAndStoreReviewEligibility()
    {
        QFETCH(int, seconds);
        QFETCH(bool, byUser);
        QFETCH(int, minutes);
        QFETCH(bool, eligible);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.store.values.insert(QString::fromLatin1(UserRatingRepository::interviewMinutesKey), qint64(5));
        rig.coordinator->runSession(rig.clock.now());
        rig.clock.setNow(rig.clock.now().addSecs(seconds));
        completed(vm.recordInterviewDuration(byUser));
        QCOMPARE(rig.store.values.value(QString::fromLatin1(UserRatingRepository::interviewMinutesKey)).toLongLong(), 5 + minutes);
        QCOMPARE(vm.takeStoreReviewEligibleSession().has_value(), eligible);
    }

    void durationFailureIsSwallowed()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        rig.store.failWrites = true;
        QVERIFY(awaitTask(vm.recordInterviewDuration(true)));
    }

    // ---- Messages and typed questions ----

    void messagesMergeCountAndAnnounceANewPairOnce()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QAbstractItemModelTester questionsTester(vm.questionsModel());
        QAbstractItemModelTester transcriptTester(vm.transcriptModel());
        QSignalSpy newQuestions(&vm, &CopilotViewModel::newQuestionChanged);
        const QDateTime first = rig.clock.now();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("为什么选择我们？")));
        QCOMPARE(vm.currentQuestionIndex(), 0); // the first question moves the index from -1
        rig.clock.advance(2s);
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, QStringLiteral("因为")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, QStringLiteral("因为热爱")));
        QCOMPARE(vm.messageRevision(), 3);
        QCOMPARE(newQuestions.count(), 1);
        QCOMPARE(vm.newQuestion()->answer, QStringLiteral("因为"));
        QCOMPARE(vm.messageFirstSeenAt(QStringLiteral("a")), std::optional<QDateTime>(first));
        QCOMPARE(vm.questionAnswerPairs().size(), 1);
        QCOMPARE(vm.questionAnswerPairs().first().answer, QStringLiteral("因为热爱"));

        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("t"), {}, {}, QStringLiteral("你好"), QStringLiteral("您好")));
        QCOMPARE(vm.speechToTextMessages().size(), 2);
        QCOMPARE(vm.transcriptModel()->rowCount(), 2);
        QCOMPARE(vm.transcriptModel()->index(1).data(CopilotTranscriptListModel::SpeakerRole).toString(), QStringLiteral("user"));
    }

    // A message that only later gains its question lands above newer questions; the question on
    // screen and its number stay what the user was reading.
    void theQuestionOnScreenIsKeptByItsMessage()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QAbstractItemModelTester tester(vm.questionsModel());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("early"), {}, {}, QStringLiteral("嗯")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q1"), QStringLiteral("问题一"), QStringLiteral("答一")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q2"), QStringLiteral("问题二"), QStringLiteral("答二")));
        QVERIFY(vm.selectQuestionById(QStringLiteral("q2"), QuestionSelectionSource::user));
        QCOMPARE(vm.currentQuestionIndex(), 1);
        vm.trackNewQuestionPresented(QStringLiteral("q2"), true);
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("early"), QStringLiteral("问题零")));
        QCOMPARE(vm.questionAnswerPairs().first().id, QStringLiteral("early"));
        QCOMPARE(vm.currentQuestionMessage()->id, QStringLiteral("q2"));
        QCOMPARE(vm.currentQuestionIndex(), 2);
        QCOMPARE(vm.questionsModel()->index(2).data(CopilotQuestionListModel::NumberRole).toInt(), 3);
        // The analytics saw no change of question.
        QVERIFY(rig.analytics.actions(QStringLiteral("new_question_opened")).isEmpty());
    }

    void typedQuestionsHaveAFiveSecondCooldown()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        // Not connected: nothing sent, no cooldown started.
        QCOMPARE(vm.sendUserInputQuestion(QStringLiteral("早")).value(), false);
        rig.coordinator->runSession(rig.clock.now());
        QCOMPARE(vm.sendUserInputQuestion(QStringLiteral("第一个")).value(), true);
        QCOMPARE(rig.coordinator->sentSettings.last().question, QStringLiteral("第一个"));
        QVERIFY(!rig.coordinator->sentSettings.last().knowledgeBase.has_value());
        rig.clock.advance(1500ms);
        const Result<bool> early = vm.sendUserInputQuestion(QStringLiteral("第二个"));
        QVERIFY(early.isError());
        QCOMPARE(early.errorAs<CooldownActiveException>()->remainingSeconds(), 4);
        QCOMPARE(early.errorText(), QStringLiteral("Cooldown active, please wait 4 seconds."));
        QCOMPARE(vm.sendUserInputQuestion(QStringLiteral("x")).errorAs<CooldownActiveException>()->remainingSeconds(), 4);
        rig.clock.advance(3500ms);
        // A failed send keeps the previous time.
        rig.coordinator->sendSucceeds = false;
        QCOMPARE(vm.sendUserInputQuestion(QStringLiteral("失败")).value(), false);
        rig.coordinator->sendSucceeds = true;
        QCOMPARE(vm.sendUserInputQuestion(QStringLiteral("第二个")).value(), true);
        QVERIFY(vm.sendUserInputQuestion(QStringLiteral("第三个")).errorAs<CooldownActiveException>()->remainingSeconds() == 5);
    }

    void resetForgetsTheFinishedInterview()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("Q"), QStringLiteral("A")));
        vm.trackNewQuestionPresented(QStringLiteral("a"), false);
        QVERIFY(vm.sendUserInputQuestion(QStringLiteral("t")).value());
        vm.resetInterview();
        QCOMPARE(vm.currentQuestionIndex(), -1);
        QVERIFY(vm.questionAnswerPairs().isEmpty());
        QCOMPARE(vm.questionsModel()->rowCount(), 0);
        QVERIFY(!vm.newQuestion());
        QVERIFY(!vm.sessionStartedAt());
        QVERIFY(!vm.messageFirstSeenAt(QStringLiteral("a")));
        QVERIFY(vm.sendUserInputQuestion(QStringLiteral("again")).value()); // no cooldown left
        // The same id in the next session is new again.
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("Q"), QStringLiteral("A")));
        QVERIFY(vm.newQuestion());
    }

    void theScreensStartTheCommandOfTheMode()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QCOMPARE(vm.startCommand(), static_cast<Command *>(&vm.startInterviewCopilotSession()));
        vm.setInterviewMode(InterviewCopilotSessionMode::singleStream);
        QCOMPARE(vm.startCommand(), static_cast<Command *>(&vm.startSingleStreamInterviewWithRecording()));
        vm.startSession();
        QTRY_VERIFY(vm.startSingleStreamInterviewWithRecording().completed());
        QVERIFY(!rig.coordinator->starts.first()->startMicrophoneCapture); // the desktop captures through the host
        vm.endSession();
        QTRY_COMPARE(rig.coordinator->closes, QList<bool>{true});
    }

    void closeConnectionStopsTheMonitor()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        QCOMPARE(rig.clock.activeTimerCount(), 1);
        completed(vm.closeConnection());
        QCOMPARE(rig.coordinator->closes, QList<bool>{true});
        QCOMPARE(rig.clock.activeTimerCount(), 0);
    }

    // ---- Points ----

    void theMonitorReadsOnItsScheduleAndWarnsOncePerLevel()
    {
        CopilotRig rig;
        // 25 points when the session starts, spent at 10 a minute.
        const QDateTime start = rig.clock.now();
        rig.repository.balance = [&rig, start] { return Result<qint64>::ok(25 - start.secsTo(rig.clock.now()) / 6); };
        CopilotViewModel &vm = rig.loaded();
        QSignalSpy warnings(&vm, &CopilotViewModel::lowBalanceWarningChanged);
        rig.coordinator->runSession(rig.clock.now());
        QCOMPARE(rig.repository.balanceCalls, 1);
        QCOMPARE(vm.pointsBalance(), std::optional<qint64>(25));
        // 25 points at 10 a minute last 2 min 30 s.
        QVERIFY(!vm.lowBalanceWarning());
        rig.clock.advance(30s);
        QVERIFY(vm.lowBalanceWarning());
        QCOMPARE(vm.lowBalanceWarning()->level, InterviewLowBalanceLevel::twoMinutes);
        QVERIFY(vm.lowBalanceWarning()->canTopUp);
        QCOMPARE(rig.repository.balanceCalls, 1); // the runway has a deadline: every 60 s
        vm.clearLowBalanceWarning();
        rig.clock.advance(30s);
        QCOMPARE(rig.repository.balanceCalls, 2);
        QVERIFY(!vm.lowBalanceWarning());
        rig.clock.advance(30s);
        QVERIFY(vm.lowBalanceWarning());
        QCOMPARE(vm.lowBalanceWarning()->level, InterviewLowBalanceLevel::oneMinute);
        vm.clearLowBalanceWarning();
        rig.clock.advance(60s);
        QVERIFY(!vm.lowBalanceWarning());
        QCOMPARE(warnings.count(), 4); // two warnings, each cleared by the screen
    }

    void theMonitorWaitsForASlowReadAndStopsWithTheTransport()
    {
        CopilotRig rig;
        rig.repository.balance = [] { return Result<qint64>::error(StateException(QStringLiteral("down"))); };
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        QCOMPARE(rig.repository.balanceCalls, 1);
        // No balance recorded: every 30 s.
        rig.clock.advance(30s);
        QCOMPARE(rig.repository.balanceCalls, 2);
        rig.repository.balanceGate.close();
        rig.clock.advance(30s);
        QCOMPARE(rig.repository.balanceCalls, 3);
        rig.clock.advance(60s); // still in flight: no second read
        QCOMPARE(rig.repository.balanceCalls, 3);
        rig.repository.balance = [] { return Result<qint64>::ok(7); };
        rig.repository.balanceGate.open();
        QTRY_COMPARE(vm.pointsBalance(), std::optional<qint64>(7));
        QVERIFY(vm.lowBalanceWarning());
        rig.coordinator->connected = false;
        rig.clock.advance(5s);
        QCOMPARE(rig.clock.activeTimerCount(), 0);
        QVERIFY(!vm.lowBalanceWarning());
    }

    void aFailingTimerReadEscapesNowhere()
    {
        CopilotRig rig;
        rig.repository.balance = []() -> Result<qint64> { throw StateException(QStringLiteral("thrown")); };
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        rig.clock.advance(30s);
        QCOMPARE(rig.repository.balanceCalls, 2);
        QVERIFY(!vm.pointsBalance());
        // A screen that awaits the read hears the failure.
        QVERIFY_THROWS_EXCEPTION(StateException, completed(vm.refreshPointsBalance()));
    }

    void ratesFollowNodeAndTranslation()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QCOMPARE(vm.currentInterviewPointsPerMinute(), 10);
        QCOMPARE(vm.interviewPointsPerMinuteForRegion(true), 20);
        vm.setTranslateToCode(QStringLiteral("en-US"));
        QVERIFY(vm.interviewRateIncludesTranslation());
        QCOMPARE(vm.currentInterviewPointsPerMinute(), 30);
        QCOMPARE(vm.interviewPointsPerMinuteForRegion(true), 40);
    }

    void diagnosticsCarryTheViewModelsState()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(rig.wiring);
        InterviewSessionDiagnosticsSnapshot snapshot;
        snapshot.clientSessionId = QStringLiteral("c1");
        snapshot.lastWsSendAt = rig.clock.now().addMSecs(-1500);
        const QByteArray json = rig.wiring->buildDiagnosticsPayload(snapshot).toJson();
        QVERIFY(json.contains("\"desktop_capture_mode\":\"advanced\""));
        QVERIFY(json.contains("\"desktop_expected_sources\":\"system,microphone\""));
        QVERIFY(json.contains("\"last_ws_send_age_ms\":1500"));
        QVERIFY(json.contains("\"last_chunk_age_ms\":-1"));
        vm.setInterviewMode(InterviewCopilotSessionMode::singleStream);
        QVERIFY(rig.wiring->buildDiagnosticsPayload(snapshot).toJson().contains("\"desktop_expected_sources\":\"microphone\""));
        QCOMPARE(rig.wiring->requestedSources(), DesktopAudioCaptureSources{DesktopAudioCaptureSource::microphone});
    }

    // ---- Question selection ----

    void autoJumpAndItsReturn_data()
    {
        QTest::addColumn<int>("returnAfterSeconds");
        QTest::addColumn<bool>("returned");
        QTest::newRow("within 60 s") << 20 << true;
        QTest::newRow("after 61 s") << 61 << false;
    }
    void autoJumpAndItsReturn()
    {
        QFETCH(int, returnAfterSeconds);
        QFETCH(bool, returned);
        CopilotRig rig;
        rig.store.values.insert(InterviewSharedPreferencesRepository::autoJumpToNewQuestionKey, true);
        CopilotViewModel &vm = rig.loaded();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q1"), QStringLiteral("一"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q2"), QStringLiteral("二"), QStringLiteral("答")));
        vm.trackNewQuestionPresented(QStringLiteral("q2"), true);
        const auto shown = rig.analytics.actions(QStringLiteral("new_question_shown"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().value(QStringLiteral("viewing_latest")).toBool(), true);
        QCOMPARE(shown.first().value(QStringLiteral("card_number")).toInt(), 2);
        QVERIFY(vm.selectQuestionById(QStringLiteral("q2"), QuestionSelectionSource::autoJump));
        QVERIFY(rig.analytics.actions(QStringLiteral("new_question_opened")).isEmpty());
        rig.clock.advance(std::chrono::seconds(returnAfterSeconds));
        vm.selectQuestion(QStringLiteral("q1"), false);
        const auto back = rig.analytics.actions(QStringLiteral("auto_jump_returned"));
        QCOMPARE(back.size(), returned ? 1 : 0);
        if (returned) {
            QCOMPARE(back.first().value(QStringLiteral("seconds_after_jump")).toDouble(), double(returnAfterSeconds));
            QCOMPARE(back.first().value(QStringLiteral("layout")).toString(), QStringLiteral("expanded"));
        }
    }

    void openingAPresentedQuestion_data()
    {
        QTest::addColumn<bool>("fromNotification");
        QTest::addColumn<QString>("via");
        QTest::newRow("notice") << true << "notification";
        QTest::newRow("list") << false << "manual";
    }
    void openingAPresentedQuestion()
    {
        QFETCH(bool, fromNotification);
        QFETCH(QString, via);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q1"), QStringLiteral("一"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q2"), QStringLiteral("二"), QStringLiteral("答")));
        vm.trackNewQuestionPresented(QStringLiteral("q2"), false);
        vm.trackNewQuestionPresented(QStringLiteral("q2"), false); // once per id
        QCOMPARE(rig.analytics.actions(QStringLiteral("new_question_shown")).size(), 1);
        rig.clock.advance(1250ms);
        QVERIFY(vm.selectQuestion(QStringLiteral("q2"), fromNotification));
        const auto opened = rig.analytics.actions(QStringLiteral("new_question_opened"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().value(QStringLiteral("via")).toString(), via);
        QCOMPARE(opened.first().value(QStringLiteral("seconds_after_shown")).toDouble(), 1.3);
        QCOMPARE(opened.first().value(QStringLiteral("layout")).toString(), QStringLiteral("compact"));
        vm.selectQuestion(QStringLiteral("q1"), false);
        vm.selectQuestion(QStringLiteral("q2"), false); // a second opening sends nothing
        QCOMPARE(rig.analytics.actions(QStringLiteral("new_question_opened")).size(), 1);
        QVERIFY(!vm.selectQuestion(QStringLiteral("nope"), false));
    }

    void aQuestionAlreadyOnScreenDoesNotAwaitOpening()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q1"), QStringLiteral("一"), QStringLiteral("答")));
        vm.trackNewQuestionPresented(QStringLiteral("q1"), true);
        QCOMPARE(rig.analytics.actions(QStringLiteral("new_question_shown")).first().value(QStringLiteral("already_visible")).toBool(), true);
        QSignalSpy index(&vm, &CopilotViewModel::currentQuestionIndexChanged);
        QVERIFY(vm.selectQuestionById(QStringLiteral("q1"), QuestionSelectionSource::notification));
        QCOMPARE(index.count(), 0);
        QVERIFY(rig.analytics.actions(QStringLiteral("new_question_opened")).isEmpty());
    }

    void aThirdQuestionConsumesThePendingJump()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        for (const char *id : {"q1", "q2", "q3"}) {
            vm.handleIncomingServerMessage(CopilotRig::message(QString::fromLatin1(id), QStringLiteral("问"), QStringLiteral("答")));
        }
        vm.selectQuestionById(QStringLiteral("q3"), QuestionSelectionSource::autoJump);
        vm.selectQuestion(QStringLiteral("q2"), false);
        vm.selectQuestion(QStringLiteral("q1"), false);
        QVERIFY(rig.analytics.actions(QStringLiteral("auto_jump_returned")).isEmpty());
    }

    void theAutoJumpSettingIsStoredAndReported()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        vm.setAutoJumpToNewQuestion(true);
        vm.setAutoJumpToNewQuestion(true);
        QCOMPARE(rig.analytics.actions(QStringLiteral("auto_jump_setting")).size(), 1);
        QCOMPARE(rig.analytics.actions(QStringLiteral("auto_jump_setting")).first().value(QStringLiteral("trigger")).toString(),
            QStringLiteral("toggled"));
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::autoJumpToNewQuestionKey).toBool(), true);
        QCOMPARE(rig.analytics.actions(QStringLiteral("auto_jump_setting")).first().value(QStringLiteral("interview_mode")).toString(),
            QStringLiteral("doubleStream"));
    }
};

VQ_TEST_GUILESS_MAIN(TestCopilotSession)
#include "tst_copilot_session.moc"
