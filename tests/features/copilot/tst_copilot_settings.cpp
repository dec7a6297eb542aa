// The copilot view model's settings, hotwords, answer prompts, sound check and edge nodes, over
// fakes.
#include "copilot_test_rig.h"
#include "log_capture.h"
#include "suite_main.h"

#include "utils/guarded.h"
#include "utils/type_error.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {
InterviewEdgeNode node(const QString &id, const QString &region, bool healthy = true, bool ready = true,
    const QString &pingUrl = QString())
{
    return InterviewEdgeNode{id, region, pingUrl.isEmpty() ? QStringLiteral("https://") + id + QLatin1Char('.') + region + QStringLiteral("/ping") : pingUrl,
        healthy, true, ready, true};
}

InterviewAnswerInstruction prompt(const QString &id, const QString &name, const QString &description)
{
    return InterviewAnswerInstruction(name, description, id);
}

QStringList ids(const QList<InterviewAnswerInstruction> &list)
{
    QStringList out;
    for (const auto &instruction : list) {
        out.append(instruction.id());
    }
    return out;
}

// The rig's view model, loaded, with the prompts a ("一", "1"), b ("二", "2") and c ("三", "3")
// (a current) and a running session.
CopilotViewModel &withThreePromptsInASession(CopilotRig &rig)
{
    CopilotViewModel &vm = rig.loaded();
    completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("a"), QStringLiteral("一"), QStringLiteral("1"))));
    completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("2"))));
    completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("c"), QStringLiteral("三"), QStringLiteral("3"))));
    rig.coordinator->runSession(rig.clock.now());
    return vm;
}
} // namespace

class TestCopilotSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Languages ----

    void anExplicitLanguageTheNewNodeLacksFallsBackWithANotice()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        rig.repository.languages = [](const std::optional<QString> &edge) {
            return Result<InterviewLanguageCatalogLoad>::ok(
                InterviewLanguageCatalogLoad{FakeInterviewRepository::catalog(edge.value_or(QStringLiteral("main")), !edge.has_value()), {}});
        };
        CopilotViewModel &vm = rig.loaded();
        vm.setInterviewSpeechLanguageCode(QStringLiteral("en-US"));
        QCOMPARE(vm.interviewSettings().speechLanguageCode, QStringLiteral("en-US"));
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::speechLanguageCodeKey).toString(), QStringLiteral("en-US"));
        QVERIFY(vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh"))));
        QTRY_VERIFY(!vm.isLoadingInterviewLanguages());
        QCOMPARE(vm.interviewSettings().speechLanguageCode, QStringLiteral("zh-CN"));
        QVERIFY(!vm.interviewSpeechLanguageChoice());
        QCOMPARE(vm.interviewLanguageNotice(), std::optional<QString>(QStringLiteral("所选面试语言已不可用，请确认新的语言。")));
        QCOMPARE(vm.interviewLanguageCatalog()->nodeId, QStringLiteral("e1"));
    }

    void aTranslationTheNewCatalogLacksIsTurnedOff()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        rig.repository.languages = [](const std::optional<QString> &edge) {
            return Result<InterviewLanguageCatalogLoad>::ok(
                InterviewLanguageCatalogLoad{FakeInterviewRepository::catalog(edge.value_or(QStringLiteral("main")), true, !edge.has_value()), {}});
        };
        CopilotViewModel &vm = rig.loaded();
        vm.applyTranslationSelection(InterviewTranslationCode{QStringLiteral("en-US")});
        QCOMPARE(vm.interviewSettings().translateToCode, std::optional<QString>(QStringLiteral("en-US")));
        QCOMPARE(vm.interviewTranslationLabel(), std::optional<QString>(QStringLiteral("英语")));
        vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh")));
        QTRY_VERIFY(!vm.isLoadingInterviewLanguages());
        QVERIFY(!vm.interviewSettings().translateToCode);
        QCOMPARE(vm.interviewLanguageNotice(), std::optional<QString>(QStringLiteral("当前语言或节点不支持所选翻译，已关闭翻译。")));
    }

    void translationAndLanguageSetters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("notice");
        QTest::newRow("translation allowed") << "translate:en-US" << "zh-CN" << "en-US" << "";
        QTest::newRow("translation not offered") << "translate:fr-FR" << "zh-CN" << "" << "";
        QTest::newRow("off") << "translate:en-US,off" << "zh-CN" << "" << "";
        QTest::newRow("unchanged") << "translate:en-US,unchanged" << "zh-CN" << "en-US" << "";
        QTest::newRow("unknown language") << "speak:xx" << "zh-CN" << "" << "";
        QTest::newRow("language drops translation") << "translate:en-US,speak:en-US" << "en-US" << ""
                                                    << "当前面试语言不支持所选翻译，已关闭翻译。";
    }
    void translationAndLanguageSetters()
    {
        QFETCH(QString, action);
        QFETCH(QString, language);
        QFETCH(QString, translation);
        QFETCH(QString, notice);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        for (const QString &step : action.split(QLatin1Char(','))) {
            if (step.startsWith(QLatin1String("translate:"))) {
                vm.applyTranslationSelection(InterviewTranslationCode{step.mid(10)});
            } else if (step == QLatin1String("off")) {
                vm.applyTranslationSelection(InterviewTranslationOff{});
            } else if (step == QLatin1String("unchanged")) {
                vm.applyTranslationSelection(InterviewTranslationUnchanged{});
            } else if (step.startsWith(QLatin1String("speak:"))) {
                vm.setInterviewSpeechLanguageCode(step.mid(6));
            }
        }
        QCOMPARE(vm.interviewSettings().speechLanguageCode, language);
        QCOMPARE(vm.interviewSettings().translateToCode.value_or(QString()), translation);
        QCOMPARE(vm.interviewLanguageNotice().value_or(QString()), notice);
    }

    void settingsAreFrozenWhileASessionRuns()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        CopilotViewModel &vm = rig.loaded();
        rig.coordinator->runSession(rig.clock.now());
        vm.setInterviewSpeechLanguageCode(QStringLiteral("en-US"));
        vm.setTranslateToCode(QStringLiteral("en-US"));
        QVERIFY(!vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh"))));
        QCOMPARE(vm.interviewSettings().speechLanguageCode, QStringLiteral("zh-CN"));
        QVERIFY(!vm.interviewSettings().translateToCode);
        // Tier and knowledge base reach the running session at once.
        vm.setInterviewModelTier(vm.interviewModelTierCatalog()->tiers.at(1));
        vm.setInterviewKnowledgeBaseEnabled(false);
        QCOMPARE(rig.coordinator->sentSettings.size(), 2);
        QCOMPARE(rig.coordinator->sentSettings.at(0).modelTier, QStringLiteral("pro"));
        QVERIFY(!rig.coordinator->sentSettings.at(0).knowledgeBase);
        QCOMPARE(rig.coordinator->sentSettings.at(1).knowledgeBase, std::optional<bool>(false));
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::modelTierKey).toString(), QStringLiteral("pro"));
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::knowledgeBaseEnabledKey).toBool(), false);
    }

    void staleAndForeignCatalogAnswersAreDropped()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        CopilotViewModel &vm = rig.loaded();
        Gate mainAnswer;
        Gate edgeAnswer;
        mainAnswer.close();
        edgeAnswer.close();
        rig.repository.languageCallGates = {&mainAnswer, &edgeAnswer};
        startDetached(vm.reloadInterviewLanguages(), "main reload"); // overtaken below
        vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh")));
        edgeAnswer.open();
        QTRY_VERIFY(!vm.isLoadingInterviewLanguages());
        mainAnswer.open(); // the older answer, for the node no longer chosen, comes last
        QTRY_COMPARE(mainAnswer.waiting, 0);
        QCoreApplication::processEvents();
        QVERIFY(vm.interviewLanguageCatalog());
        QCOMPARE(vm.interviewLanguageCatalog()->nodeId, QStringLiteral("e1"));

        // A catalog for another node than asked for is a failure.
        rig.repository.languages = [](const auto &) {
            return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{FakeInterviewRepository::catalog(QStringLiteral("other")), {}});
        };
        const Result<void> mismatch = completed(vm.reloadInterviewLanguages());
        QVERIFY(mismatch.errorText().contains(QStringLiteral("language catalog node mismatch")));
        QVERIFY(vm.interviewLanguageCatalogFailed());
        QVERIFY(!vm.canStartWithInterviewLanguages());

        // A thrown failure is recorded like a returned one.
        rig.repository.languages = [](const auto &) -> Result<InterviewLanguageCatalogLoad> { throw TypeError(QStringLiteral("bad shape")); };
        QVERIFY(completed(vm.reloadInterviewLanguages()).isError());
        QVERIFY(vm.interviewLanguageCatalogFailed());
    }

    void theLocaleFollowsTheAppLanguage()
    {
        CopilotRig rig;
        completed(rig.appSettings.setLocale(AppLocale{QStringLiteral("en"), {}}));
        rig.loaded();
        QCOMPARE(rig.repository.languageLocales, QStringList{QStringLiteral("en-US")});
    }

    // ---- Mode and capture mode ----

    void theModeFollowsTheCaptureModeAndResetsTheSoundCheck()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::microphone, 0.05, 0});
        QVERIFY(vm.nativeMicrophoneAudioDetected());
        vm.setInterviewMode(InterviewCopilotSessionMode::singleStream);
        QCOMPARE(vm.interviewCaptureMode(), InterviewCaptureMode::automatic);
        QCOMPARE(vm.interviewSettings().mode, InterviewCopilotSessionMode::singleStream);
        QVERIFY(!vm.nativeMicrophoneAudioDetected());
        QCOMPARE(vm.nativeMicrophoneAudioLevel(), 0.0);
        QTRY_VERIFY(!vm.nativeAudioCheckRunning());
        QCOMPARE(rig.capture->stops, 1);
        QCOMPARE(rig.capture->activeSubscriptions(), 0);
        QSignalSpy changed(&vm, &CopilotViewModel::changed);
        vm.setInterviewMode(InterviewCopilotSessionMode::singleStream); // already so: nothing
        QCOMPARE(changed.count(), 0);
        // The mode of the next session may change during one.
        rig.coordinator->runSession(rig.clock.now());
        vm.setInterviewMode(InterviewCopilotSessionMode::doubleStream);
        QCOMPARE(vm.interviewSettings().mode, InterviewCopilotSessionMode::doubleStream);
    }

    // ---- Hotwords ----

    void hotwordsAreNormalisedAndLimited_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("error");
        QTest::newRow("case and spaces") << QStringList{" Qt ", "qt", "QT", "", "  "} << QStringList{"Qt"} << "";
        QStringList many;
        for (int i = 0; i < 201; ++i) {
            many.append(QStringLiteral("w%1").arg(i));
        }
        QTest::newRow("201") << many << QStringList() << "最多可设置 200 个热词。";
        many.removeLast();
        QTest::newRow("200") << many << many << "";
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("64 emoji") << QStringList{emoji.repeated(64)} << QStringList{emoji.repeated(64)} << "";
        QTest::newRow("65 emoji") << QStringList{emoji.repeated(65)} << QStringList() << "每个热词最多 64 个字符。";
    }
    void hotwordsAreNormalisedAndLimited()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sent);
        QFETCH(QString, error);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        const auto result = completed(vm.replaceInterviewHotwords(texts));
        if (!error.isEmpty()) {
            QVERIFY(rig.repository.replacedHotwords.isEmpty());
            QVERIFY(result.errorText().contains(error));
            return;
        }
        QCOMPARE(rig.repository.replacedHotwords, QList<QStringList>{sent});
        QCOMPARE(vm.interviewHotwords().size(), sent.size());
    }

    void hotwordSuggestionsNeedAResume()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.generateInterviewHotwords()).errorText().contains(QStringLiteral("请先选择一份简历。")));
        vm.setInterviewResume(Thread{QStringLiteral("42"), {}, {}, {}, {}});
        vm.setInterviewJdAttachment(InterviewJdAttachment{7, QStringLiteral("后端")});
        const auto generated = completed(vm.generateInterviewHotwords());
        QVERIFY(generated.isOk());
        QCOMPARE(rig.repository.generateCalls.size(), 1);
        QCOMPARE(rig.repository.generateCalls.first().first, QStringLiteral("42"));
        QCOMPARE(rig.repository.generateCalls.first().second, std::optional<qint64>(7));
        QVERIFY(vm.interviewHotwords().isEmpty()); // suggestions only
    }

    // ---- Answer prompts ----

    void promptValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("failure"); // -1: accepted
        using F = InterviewAnswerInstructionValidationFailure;
        QTest::newRow("32 Chinese characters") << QString(32, QChar(0x4E2D)) << "d" << -1;
        QTest::newRow("33") << QString(33, QChar(0x4E2D)) << "d" << int(F::nameTooLong);
        QTest::newRow("blank name") << "   " << "d" << int(F::emptyName);
        QTest::newRow("blank description") << "n" << "   " << int(F::emptyDescription);
        QTest::newRow("500") << "n" << QString(500, QLatin1Char('a')) << -1;
        QTest::newRow("501") << "n" << QString(501, QLatin1Char('a')) << int(F::descriptionTooLong);
        QTest::newRow("duplicate id") << "n" << "d" << int(F::duplicateId);
    }
    void promptValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, failure);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("p0"), QStringLiteral("已有"), QStringLiteral("已有"))));
        const QString id = failure == int(InterviewAnswerInstructionValidationFailure::duplicateId) ? QStringLiteral("p0") : QStringLiteral("p1");
        const Result<bool> added = completed(vm.addInterviewAnswerInstruction(prompt(id, name, description)));
        if (failure < 0) {
            QVERIFY(added.isOk());
            QCOMPARE(vm.interviewAnswerInstructions().size(), 2);
            return;
        }
        const auto validation = added.errorAs<InterviewAnswerInstructionValidationException>();
        QVERIFY(validation);
        QCOMPARE(int(validation->failure()), failure);
        QCOMPARE(vm.interviewAnswerInstructions().size(), 1);
    }

    void addingEditingAndRemovingKeepsTheRightPromptSelected_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("selectedBefore");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("selected middle") << "b" << "b" << "c";
        QTest::newRow("selected last") << "c" << "c" << "b";
        QTest::newRow("other") << "a" << "c" << "c";
    }
    void addingEditingAndRemovingKeepsTheRightPromptSelected()
    {
        QFETCH(QString, remove);
        QFETCH(QString, selectedBefore);
        QFETCH(QString, selectedAfter);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QAbstractItemModelTester tester(vm.answerInstructionsModel());
        for (const char *id : {"a", "b", "c"}) {
            QVERIFY(completed(vm.addInterviewAnswerInstruction(prompt(QString::fromLatin1(id), QStringLiteral("名"), QStringLiteral("描述")))).isOk());
        }
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), QStringLiteral("a")); // the first added is selected
        QVERIFY(completed(vm.selectInterviewAnswerInstruction(prompt(selectedBefore, {}, {}))).value() || selectedBefore == QLatin1String("a"));
        QVERIFY(completed(vm.removeInterviewAnswerInstruction(prompt(remove, {}, {}))).value());
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), selectedAfter);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey).toString(), selectedAfter);
        QCOMPARE(vm.answerInstructionsModel()->rowCount(), 2);
        QVERIFY(!completed(vm.removeInterviewAnswerInstruction(prompt(QStringLiteral("zz"), {}, {}))).value());
    }

    void removingTheOnlyPromptSelectsTheBuiltInOne()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("a"), QStringLiteral("名"), QStringLiteral("描述"))));
        completed(vm.removeInterviewAnswerInstruction(prompt(QStringLiteral("a"), {}, {})));
        QVERIFY(!vm.currentInterviewAnswerInstruction());
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey).toString(),
            InterviewSharedPreferencesRepository::builtInInstructionMarker);
        // The built-in prompt again: nothing to do.
        QCOMPARE(completed(vm.selectInterviewAnswerInstruction(std::nullopt)).value(), false);
    }

    void thePromptTextReachesARunningSession()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("a"), QStringLiteral("名"), QStringLiteral("描述"))));
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("第二"))));
        rig.coordinator->runSession(rig.clock.now());
        auto &sent = rig.coordinator->sentSettings;
        completed(vm.updateInterviewAnswerInstruction(prompt(QStringLiteral("a"), {}, {}), prompt({}, QStringLiteral("新名"), QStringLiteral("描述"))));
        QVERIFY(sent.isEmpty()); // only the name changed
        completed(vm.updateInterviewAnswerInstruction(prompt(QStringLiteral("a"), {}, {}), prompt({}, QStringLiteral("新名"), QStringLiteral(" 新描述 "))));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.last().answerInstruction, QStringLiteral("新描述"));
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), QStringLiteral("a"));
        completed(vm.selectInterviewAnswerInstruction(prompt(QStringLiteral("b"), {}, {})));
        QCOMPARE(sent.last().answerInstruction, QStringLiteral("第二"));
        completed(vm.selectInterviewAnswerInstruction(std::nullopt));
        QCOMPARE(sent.last().answerInstruction, QString());
        QCOMPARE(sent.size(), 3);
        QCOMPARE(completed(vm.selectInterviewAnswerInstruction(prompt(QStringLiteral("gone"), {}, {}))).value(), false);
    }

    void aFailedWriteRollsBackTheShownAndStoredState()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("a"), QStringLiteral("名"), QStringLiteral("描述"))));
        const QVariant storedList = rig.store.values.value(InterviewSharedPreferencesRepository::answerInstructionsKey);
        rig.store.failWrites = true;
        const Result<bool> added = completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("第二"))));
        QVERIFY(added.isError());
        QCOMPARE(ids(vm.interviewAnswerInstructions()), QStringList{QStringLiteral("a")});
        QCOMPARE(vm.answerInstructionsModel()->rowCount(), 1);
        rig.store.failWrites = false;
        const Result<bool> selected = completed(vm.selectInterviewAnswerInstruction(std::nullopt));
        QVERIFY(selected.isOk());
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::answerInstructionsKey), storedList);
    }

    void aFailedIdWritePutsTheStoredListBack()
    {
        // The list is written, the id write fails: the stored list goes back to what it was, so
        // list and id stay in step.
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        completed(vm.addInterviewAnswerInstruction(prompt(QStringLiteral("a"), QStringLiteral("名"), QStringLiteral("描述"))));
        const QVariant storedList = rig.store.values.value(InterviewSharedPreferencesRepository::answerInstructionsKey);
        rig.scripted.failWritesOf = InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey;
        rig.scripted.failOnce = true;
        const Result<bool> removed = completed(vm.removeInterviewAnswerInstruction(prompt(QStringLiteral("a"), {}, {})));
        QVERIFY(removed.isError());
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::answerInstructionsKey), storedList);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey).toString(), QStringLiteral("a"));
        QCOMPARE(ids(vm.interviewAnswerInstructions()), QStringList{QStringLiteral("a")});
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), QStringLiteral("a"));
    }

    void storedPromptChoiceIsRepairedOnLoad_data()
    {
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("missing id: the first, stored") << "gone" << "a" << "a";
        QTest::newRow("built-in kept") << "__builtin" << "" << "__builtin";
        QTest::newRow("listed") << "b" << "b" << "b";
    }
    void storedPromptChoiceIsRepairedOnLoad()
    {
        QFETCH(QString, storedId);
        QFETCH(QString, current);
        QFETCH(QString, storedAfter);
        const QString marker = InterviewSharedPreferencesRepository::builtInInstructionMarker;
        CopilotRig rig;
        rig.store.values.insert(InterviewSharedPreferencesRepository::answerInstructionsKey,
            QStringList{InterviewSharedPreferencesRepository::instructionEntry(prompt(QStringLiteral("a"), QStringLiteral("一"), QStringLiteral("1"))),
                InterviewSharedPreferencesRepository::instructionEntry(prompt(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("2")))});
        rig.store.values.insert(InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey,
            storedId == QLatin1String("__builtin") ? marker : storedId);
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(vm.load().completed());
        QCOMPARE(vm.currentInterviewAnswerInstruction() ? vm.currentInterviewAnswerInstruction()->id() : QString(), current);
        QCOMPARE(rig.store.values.value(InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey).toString(),
            storedAfter == QLatin1String("__builtin") ? marker : storedAfter);
    }

    void theQueueRunsWritesInOrderAndGoesOnAfterAFailure()
    {
        auto queue = std::make_shared<SerialTaskQueue>();
        Gate first;
        first.close();
        QStringList log;
        SerialTaskQueue::Work slow = [&]() -> QCoro::Task<Result<void>> {
            log.append(QStringLiteral("first starts"));
            co_await first.pass();
            log.append(QStringLiteral("first ends"));
            co_return Result<void>::error(StateException(QStringLiteral("refused")));
        };
        SerialTaskQueue::Work throwing = [&]() -> QCoro::Task<Result<void>> {
            log.append(QStringLiteral("second"));
            throw StateException(QStringLiteral("thrown"));
            co_return Result<void>::ok();
        };
        SerialTaskQueue::Work fast = [&]() -> QCoro::Task<Result<void>> {
            log.append(QStringLiteral("third"));
            co_return Result<void>::ok();
        };
        std::optional<Result<void>> results[3];
        const auto collect = [](std::shared_ptr<SerialTaskQueue> q, SerialTaskQueue::Work work, std::optional<Result<void>> *out) -> QCoro::Task<void> {
            *out = co_await q->enqueue(std::move(work));
        };
        startDetached(collect(queue, slow, &results[0]), "first");
        startDetached(collect(queue, throwing, &results[1]), "second");
        startDetached(collect(queue, fast, &results[2]), "third");
        QCOMPARE(log, QStringList{QStringLiteral("first starts")});
        first.open();
        QTRY_VERIFY(results[2].has_value());
        QCOMPARE(log, (QStringList{QStringLiteral("first starts"), QStringLiteral("first ends"), QStringLiteral("second"), QStringLiteral("third")}));
        QVERIFY(results[0]->errorText().contains(QStringLiteral("refused")));
        QVERIFY(results[1]->errorText().contains(QStringLiteral("thrown")));
        QVERIFY(results[2]->isOk());
        QVERIFY(queue->idle());
    }

    // A piece whose object went while it waited ends with OwnerGone (guarded.h): its awaiter ends
    // the same way, not with a failure, nothing is logged, and the queue goes on with the next piece.
    void aPieceWhoseObjectWentEndsItsAwaiterAndTheQueueGoesOn()
    {
        auto queue = std::make_shared<SerialTaskQueue>();
        auto owner = std::make_unique<QObject>();
        Gate held;
        held.close();
        QStringList log;
        SerialTaskQueue::Work owned = [&, watched = owner.get()]() -> QCoro::Task<Result<void>> {
            co_await guarded(watched, held.pass());
            log.append(QStringLiteral("owned piece went on"));
            co_return Result<void>::ok();
        };
        SerialTaskQueue::Work next = [&]() -> QCoro::Task<Result<void>> {
            log.append(QStringLiteral("next piece"));
            co_return Result<void>::ok();
        };
        QString firstEnding;
        std::optional<Result<void>> second;
        const auto first = [](std::shared_ptr<SerialTaskQueue> q, SerialTaskQueue::Work work, QString *ending) -> QCoro::Task<void> {
            try {
                const Result<void> result = co_await q->enqueue(std::move(work));
                *ending = result.isOk() ? QStringLiteral("ok") : QStringLiteral("failed: ") + result.errorText();
            } catch (const OwnerGone &) {
                *ending = QStringLiteral("owner gone");
            }
        };
        const auto collect = [](std::shared_ptr<SerialTaskQueue> q, SerialTaskQueue::Work work, std::optional<Result<void>> *out) -> QCoro::Task<void> {
            *out = co_await q->enqueue(std::move(work));
        };
        LogCapture logs;
        startDetached(first(queue, owned, &firstEnding), "first");
        startDetached(collect(queue, next, &second), "second");
        QCOMPARE(held.waiting, 1);
        owner.reset();
        held.open();
        QTRY_VERIFY(second.has_value());
        QCOMPARE(firstEnding, QStringLiteral("owner gone"));
        QCOMPARE(log, QStringList{QStringLiteral("next piece")});
        QVERIFY(second->isOk());
        QVERIFY(queue->idle());
        QCOMPARE(logs.linesOf(QStringLiteral("vq.DetachedTask")).size(), 0);
    }

    void aFailedSelectionIsRolledBack()
    {
        CopilotRig rig;
        CopilotViewModel &vm = withThreePromptsInASession(rig);
        rig.store.failWrites = true;
        QVERIFY(completed(vm.selectInterviewAnswerInstruction(prompt(QStringLiteral("b"), {}, {}))).isError());
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), QStringLiteral("a"));
        QCOMPARE(vm.answerInstructionsModel()->index(0).data(CopilotAnswerInstructionListModel::SelectedRole).toBool(), true);
        QVERIFY(rig.coordinator->sentSettings.isEmpty()); // nothing reached the session
    }

    // The user picks b, then c while b is still being written; b's write fails only then. The
    // failure belongs to a choice already replaced: c stays shown, stored and sent.
    void aLateFailureKeepsTheNewerChoice()
    {
        CopilotRig rig;
        CopilotViewModel &vm = withThreePromptsInASession(rig);
        const QString idKey = InterviewSharedPreferencesRepository::currentAnswerInstructionIdKey;
        std::shared_ptr<Completion<Result<bool>>> newer;
        rig.scripted.beforeWrite = [&](const QString &key) {
            if (key == idKey && !newer) {
                newer = launch(vm.selectInterviewAnswerInstruction(prompt(QStringLiteral("c"), {}, {})));
                rig.scripted.failWritesOf = idKey;
                rig.scripted.failOnce = true;
            }
        };
        QVERIFY(completed(vm.selectInterviewAnswerInstruction(prompt(QStringLiteral("b"), {}, {}))).isError());
        QVERIFY(newer);
        QTRY_VERIFY(newer->done);
        QVERIFY(newer->value->isOk());
        QCOMPARE(vm.currentInterviewAnswerInstruction()->id(), QStringLiteral("c"));
        QCOMPARE(vm.answerInstructionsModel()->index(2).data(CopilotAnswerInstructionListModel::SelectedRole).toBool(), true);
        QCOMPARE(rig.store.values.value(idKey).toString(), QStringLiteral("c"));
        QCOMPARE(rig.coordinator->sentSettings.size(), 1);
        QCOMPARE(rig.coordinator->sentSettings.last().answerInstruction, QStringLiteral("3"));
    }

    // ---- Sound check ----

    void levelsAreHeardAboveTheThresholds_data()
    {
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("peak");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<double>("level");
        QTest::newRow("rms just above") << 0.0021 << 0.0 << true << std::pow(0.0021 * 14, 0.55);
        QTest::newRow("both exactly at") << 0.002 << 0.01 << false << std::pow(0.04, 0.55);
        QTest::newRow("rms 0.05") << 0.05 << 0.0 << true << std::pow(0.7, 0.55);
        QTest::newRow("rms 1/14") << 1.0 / 14 << 0.0 << true << 1.0;
        QTest::newRow("peak 0.25") << 0.0 << 0.25 << true << 1.0;
    }
    void levelsAreHeardAboveTheThresholds()
    {
        QFETCH(double, rms);
        QFETCH(double, peak);
        QFETCH(bool, heard);
        QFETCH(double, level);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::system, rms, peak});
        QCOMPARE(vm.nativeSystemAudioDetected(), heard);
        QVERIFY(qAbs(vm.nativeSystemAudioLevel() - level) < 1e-9);
        QVERIFY(!vm.nativeMicrophoneAudioDetected());
    }

    void soundCheckLifecycle()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk()); // running: no second capture
        QCOMPARE(rig.capture->startsLog.size(), 1);
        QCOMPARE(rig.capture->startsLog.first(), (DesktopAudioCaptureSources{DesktopAudioCaptureSource::system, DesktopAudioCaptureSource::microphone}));
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::microphone, 0.01, 0});
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::system, 0.01, 0});
        QVERIFY(vm.nativeAudioDetectionComplete());
        // Quiet again: heard stays heard.
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::microphone, 0, 0});
        QVERIFY(vm.nativeMicrophoneAudioDetected());
        // The microphone restarts: its detection starts over, the system's stays.
        rig.capture->emitEvent(DesktopAudioStatusEvent{DesktopAudioCaptureSource::microphone, QStringLiteral("restarting"), {}});
        QVERIFY(!vm.nativeMicrophoneAudioDetected());
        QVERIFY(vm.nativeSystemAudioDetected());
        rig.capture->emitEvent(DesktopAudioCaptureErrorEvent{QStringLiteral("x"), QStringLiteral("采集中断"), std::nullopt});
        QVERIFY(!vm.nativeAudioCheckRunning());
        QCOMPARE(vm.nativeAudioCheckError(), std::optional<QString>(QStringLiteral("采集中断")));
    }

    void soundCheckRefusals_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("error");
        QTest::newRow("no screen capture") << false << true << true << "请在系统设置里允许屏幕与系统音频权限，重启 App 后再检测。";
        QTest::newRow("no microphone") << true << false << true << "请先允许麦克风权限。";
        QTest::newRow("no device") << true << false << false << "未检测到麦克风设备，请连接麦克风后重新检测。";
    }
    void soundCheckRefusals()
    {
        QFETCH(bool, screen);
        QFETCH(bool, microphone);
        QFETCH(bool, device);
        QFETCH(QString, error);
        CopilotRig rig;
        rig.capture->checked = {screen, microphone, device};
        rig.capture->requested = rig.capture->checked;
        CopilotViewModel &vm = rig.loaded();
        const Result<void> started = completed(vm.startNativeAudioCheck());
        QCOMPARE(started.errorText().contains(error), true);
        QCOMPARE(vm.nativeAudioCheckError(), std::optional<QString>(error));
        QVERIFY(rig.capture->startsLog.isEmpty());
        const Result<void> requested = completed(vm.requestNativeAudioPermissions());
        QVERIFY(requested.isError());
        QCOMPARE(rig.capture->requests.last().size(), 2);
    }

    void permissionsInAutomaticModeNeedOnlyTheMicrophone()
    {
        CopilotRig rig;
        rig.capture->checked = {false, true, true};
        rig.capture->requested = {false, true, true};
        CopilotViewModel &vm = rig.loaded();
        vm.setInterviewMode(InterviewCopilotSessionMode::singleStream);
        QVERIFY(completed(vm.requestNativeAudioPermissions()).isOk());
        QCOMPARE(rig.capture->requests.last(), DesktopAudioCaptureSources{DesktopAudioCaptureSource::microphone});
        QCOMPARE(rig.capture->startsLog.last(), DesktopAudioCaptureSources{DesktopAudioCaptureSource::microphone});
        QVERIFY(vm.nativeAudioPermissionsReady());
        rig.capture->emitEvent(DesktopAudioLevelEvent{DesktopAudioCaptureSource::microphone, 0.01, 0});
        QVERIFY(vm.nativeAudioDetectionComplete());
        // The microphone-only request leaves the error field alone.
        rig.capture->requested = {false, false, true};
        QVERIFY(completed(vm.requestNativeMicrophonePermission()).errorText().contains(QStringLiteral("请先允许麦克风权限。")));
        QVERIFY(!vm.nativeAudioCheckError());
    }

    void hostFailuresBecomeTheErrorText()
    {
        CopilotRig rig;
        rig.capture->failStart = QStringLiteral("主机拒绝");
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).errorText().contains(QStringLiteral("主机拒绝")));
        QVERIFY(!vm.nativeAudioCheckRunning());
        QCOMPARE(vm.nativeAudioCheckError(), std::optional<QString>(QStringLiteral("主机拒绝")));
        QCOMPARE(rig.capture->activeSubscriptions(), 0);
        rig.capture->failCheck = QStringLiteral("没有主机");
        QVERIFY(completed(vm.checkNativeAudioPermissions()).isError());
        QCOMPARE(vm.nativeAudioCheckError(), std::optional<QString>(QStringLiteral("没有主机")));
    }

    void withoutACaptureClientEveryCheckFails()
    {
        CopilotRig rig;
        rig.withCaptureClient = false;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).errorText().contains(CopilotViewModel::nativeCaptureUnavailableText));
    }

    void aSessionStartStopsTheSoundCheckFirst()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        completed(vm.startInterviewCopilotSession().execute());
        QCOMPARE(rig.capture->stops, 1);
        QVERIFY(!vm.nativeAudioCheckRunning());
        QCOMPARE(rig.coordinator->starts.size(), 1);
    }

    void disposeStopsARunningSoundCheck()
    {
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        vm.dispose();
        QTRY_COMPARE(rig.capture->stops, 1);
        QCOMPARE(rig.capture->activeSubscriptions(), 0);
    }

    // A stop (the sound check's dialog closed, a session starting) takes the check's running state
    // at once, so the view model's disposal stops nothing itself: when the view model goes while
    // the stop still waits for its listening to end, the host's capture is stopped all the same
    // (and only when it was running), and nothing is logged.
    void aStopUnderWayWhenTheViewModelGoesStillStopsTheHost_data()
    {
        QTest::addColumn<bool>("endedByTheHost");
        QTest::addColumn<int>("stops");
        QTest::newRow("the check running") << false << 1;
        QTest::newRow("the check ended by a host error") << true << 0;
    }
    void aStopUnderWayWhenTheViewModelGoesStillStopsTheHost()
    {
        QFETCH(bool, endedByTheHost);
        QFETCH(int, stops);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        QCOMPARE(rig.capture->activeSubscriptions(), 1);
        if (endedByTheHost) {
            rig.capture->emitEvent(DesktopAudioCaptureErrorEvent{QStringLiteral("x"), QStringLiteral("采集中断"), std::nullopt});
            QVERIFY(!vm.nativeAudioCheckRunning());
        }
        rig.capture->cancelGate.close();
        startDetached(vm.stopNativeAudioCheck(), "test sound check stop");
        QCOMPARE(rig.capture->cancelGate.waiting, 1);
        QCOMPARE(rig.capture->stops, 0);
        LogCapture log;
        rig.vm.reset();
        rig.capture->cancelGate.open();
        // The stop, when there is one, goes out as the cancel's wait ends.
        QVERIFY(QTest::qWaitFor([&rig] { return rig.capture->cancelGate.waiting == 0; }, 2000));
        QCOMPARE(rig.capture->stops, stops);
        QCOMPARE(log.linesOf(QStringLiteral("vq.DetachedTask")).size(), 0);
    }

    // The program's channels close after the view models are disposed: a stop that finds the
    // channel closed has nothing left to stop; any other failed stop is still logged.
    void aStopOnDisposeOverAClosedChannelIsNoFailure_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("channel closed") << QStringLiteral("channel_closed") << QStringList();
        QTest::newRow("host failure") << QStringLiteral("capture_failed")
                                      << QStringList{QStringLiteral("Task copilot sound check stop failed: PlatformException(capture_failed, stop failed, null)")};
    }
    void aStopOnDisposeOverAClosedChannelIsNoFailure()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, logged);
        CopilotRig rig;
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(completed(vm.startNativeAudioCheck()).isOk());
        rig.capture->failStopWithCode = code;
        LogCapture log;
        vm.dispose();
        QTRY_COMPARE(rig.capture->stops, 1);
        QStringList lines;
        for (const LogLine &line : log.linesOf(QStringLiteral("vq.DetachedTask"))) {
            lines.append(line.message);
        }
        QCOMPARE(lines, logged);
    }

    // ---- Edge nodes ----

    void edgeNodeChoice()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh")), node(QStringLiteral("e1"), QStringLiteral("bj")),
                node(QStringLiteral("sick"), QStringLiteral("sh"), false), node(QStringLiteral("cold"), QStringLiteral("sh"), true, false)});
        };
        CopilotViewModel &vm = rig.loaded();
        QAbstractItemModelTester tester(vm.edgeNodesModel());
        QVERIFY(!vm.selectInterviewEdgeNode(std::pair(QStringLiteral("sick"), QStringLiteral("sh"))));
        QVERIFY(!vm.selectInterviewEdgeNode(std::pair(QStringLiteral("cold"), QStringLiteral("sh"))));
        QVERIFY(!vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("gz"))));
        QVERIFY(!vm.selectInterviewEdgeNode(std::nullopt)); // already the main node
        const qsizetype reloads = rig.repository.languageCalls.size();
        QVERIFY(vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("bj"))));
        QCOMPARE(vm.selectedInterviewEdgeNode()->region, QStringLiteral("bj"));
        QCOMPARE(rig.repository.languageCalls.size(), reloads + 1);
        QVERIFY(!vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("bj")))); // the same: no reload
        QCOMPARE(rig.repository.languageCalls.size(), reloads + 1);
        QCOMPARE(vm.edgeNodesModel()->index(1).data(CopilotEdgeNodeListModel::SelectedRole).toBool(), true);
        QCOMPARE(vm.currentInterviewPointsPerMinute(), 20);
    }

    void theChoiceFollowsARegionChangeUnlessFrozen_data()
    {
        QTest::addColumn<bool>("sessionRunning");
        QTest::addColumn<QString>("regionAfter");
        QTest::newRow("idle: follows") << false << "gz";
        QTest::newRow("running: kept") << true << "sh";
    }
    void theChoiceFollowsARegionChangeUnlessFrozen()
    {
        QFETCH(bool, sessionRunning);
        QFETCH(QString, regionAfter);
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        CopilotViewModel &vm = rig.loaded();
        QVERIFY(vm.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh"))));
        QTRY_VERIFY(!vm.isLoadingInterviewLanguages());
        if (sessionRunning) {
            rig.coordinator->runSession(rig.clock.now());
        }
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("gz"))}); };
        QVERIFY(completed(vm.reloadInterviewEdgeNodes()).isOk());
        QCOMPARE(vm.interviewSettings().selectedEdgeRegion, std::optional<QString>(regionAfter));
    }

    void aFailedListKeepsThePreviousOne()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e1"), QStringLiteral("sh"))}); };
        CopilotViewModel &vm = rig.loaded();
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::error(StateException(QStringLiteral("down"))); };
        QVERIFY(completed(vm.reloadInterviewEdgeNodes()).isError());
        QCOMPARE(vm.interviewEdgeNodes().size(), 1);
        QVERIFY(vm.interviewEdgeNodesError());
        // The answer of an overtaken request changes nothing, even when it comes last.
        Gate older;
        Gate newer;
        older.close();
        newer.close();
        rig.repository.edgeNodeCallGates = {&older, &newer};
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({}); };
        startDetached(vm.reloadInterviewEdgeNodes(), "older");
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("e2"), QStringLiteral("sh"))}); };
        startDetached(vm.reloadInterviewEdgeNodes(), "newer");
        newer.open();
        QTRY_VERIFY(!vm.isLoadingInterviewEdgeNodes());
        older.open();
        QTRY_COMPARE(older.waiting, 0);
        QCoreApplication::processEvents();
        QCOMPARE(vm.interviewEdgeNodes().size(), 1);
        QCOMPARE(vm.interviewEdgeNodes().first().id, QStringLiteral("e2"));
    }

    void latenciesAreMeasuredSideBySide()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("fast"), QStringLiteral("sh")), node(QStringLiteral("slow"), QStringLiteral("sh")),
                node(QStringLiteral("dead"), QStringLiteral("sh")), node(QStringLiteral("ftp"), QStringLiteral("sh"), true, true, QStringLiteral("ftp://x/ping")),
                node(QStringLiteral("nohost"), QStringLiteral("sh"), true, true, QStringLiteral("https:///ping"))});
        };
        CopilotViewModel &vm = rig.loaded();
        Gate slowGate;
        slowGate.close();
        rig.probe->gateByHost.insert(QStringLiteral("slow.sh"), &slowGate);
        rig.probe->latencyMsByHost.insert(QStringLiteral("fast.sh"), 12);
        rig.probe->latencyMsByHost.insert(QStringLiteral("slow.sh"), 250);
        rig.probe->latencyMsByHost.insert(QStringLiteral("dead.sh"), std::nullopt); // every sample timed out
        rig.probe->latencyMsByHost.insert(QStringLiteral("main.example"), 30);
        startDetached(vm.measureInterviewEdgeLatencies(), "measure");
        // All requests went out at once; the unusable addresses were never asked.
        QCOMPARE(rig.probe->measuredUrls.size(), 4);
        QVERIFY(vm.isMeasuringInterviewEdgeLatencies());
        const auto latency = [&](int row) { return vm.interviewEdgeLatencyForNode(vm.interviewEdgeNodes().at(row)); };
        QCOMPARE(latency(0).latencyMs, std::optional<qint64>(12));
        QCOMPARE(latency(1).phase, InterviewEdgeLatencyPhase::measuring);
        QVERIFY(latency(2).isUnreachable());
        QVERIFY(latency(3).isUnreachable());
        QVERIFY(latency(4).isUnreachable());
        QCOMPARE(vm.mainNodeLatency().latencyMs, std::optional<qint64>(30));
        slowGate.open();
        QTRY_VERIFY(!vm.isMeasuringInterviewEdgeLatencies());
        QCOMPARE(latency(1).latencyMs, std::optional<qint64>(250));
    }

    void aSecondMeasurementVoidsTheFirst()
    {
        CopilotRig rig;
        rig.repository.edgeNodes = [] { return Result<QList<InterviewEdgeNode>>::ok({node(QStringLiteral("n"), QStringLiteral("sh"))}); };
        CopilotViewModel &vm = rig.loaded();
        Gate first;
        Gate second;
        Gate third;
        first.close();
        second.close();
        third.close();
        const auto measure = [&](Gate &gate, qint64 ms, const char *what) {
            rig.probe->gateByHost.insert(QStringLiteral("n.sh"), &gate);
            rig.probe->gateByHost.insert(QStringLiteral("main.example"), &gate);
            rig.probe->latencyMsByHost.insert(QStringLiteral("n.sh"), ms);
            startDetached(vm.measureInterviewEdgeLatencies(), what);
        };
        const auto latency = [&] { return vm.interviewEdgeLatencyForNode(vm.interviewEdgeNodes().first()).latencyMs; };
        measure(first, 99, "first");
        measure(second, 40, "second");
        second.open();
        QTRY_VERIFY(!vm.isMeasuringInterviewEdgeLatencies());
        QCOMPARE(latency(), std::optional<qint64>(40));
        measure(third, 70, "third");
        first.open(); // the first ends last: its answers and its final clearing are void
        QTRY_COMPARE(first.waiting, 0);
        QCoreApplication::processEvents();
        QVERIFY(vm.isMeasuringInterviewEdgeLatencies());
        QCOMPARE(vm.interviewEdgeLatencyForNode(vm.interviewEdgeNodes().first()).phase, InterviewEdgeLatencyPhase::measuring);
        third.open();
        QTRY_VERIFY(!vm.isMeasuringInterviewEdgeLatencies());
        QCOMPARE(latency(), std::optional<qint64>(70));
        QCOMPARE(rig.probe->created, 1);
        vm.dispose();
        QVERIFY(rig.probe->closed);
    }
};

VQ_TEST_GUILESS_MAIN(TestCopilotSettings)
#include "tst_copilot_settings.moc"
