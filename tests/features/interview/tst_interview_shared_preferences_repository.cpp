#include "interview/data/interview_shared_preferences_repository.h"
#include "suite_main.h"

#include "await_task.h"
#include "in_memory_preferences_store.h"
#include "log_capture.h"

#include <QCryptographicHash>
#include <QTest>

using namespace vq;
using vq::test::InMemoryPreferencesStore;
using vq::test::LogCapture;
using Repo = InterviewSharedPreferencesRepository;

namespace {

template<typename T>
T run(QCoro::Task<T> task)
{
    auto result = vq::test::awaitTask(std::move(task));
    if (!result) {
        qFatal("task did not complete");
    }
    return std::move(*result);
}

QString entry(const char *json)
{
    return QString::fromUtf8(json);
}

} // namespace

class TestInterviewSharedPreferencesRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void speechLanguageMigration_data()
    {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<std::optional<QString>>("expected");
        // Every name an older build stored, as its enum text.
        QTest::newRow("cnMandarin") << "SpeechLanguage.cnMandarin" << std::optional<QString>(QStringLiteral("zh-CN"));
        QTest::newRow("cnInformationTechnology") << "SpeechLanguage.cnInformationTechnology" << std::optional<QString>(QStringLiteral("zh-CN"));
        QTest::newRow("cnCantonese") << "SpeechLanguage.cnCantonese" << std::optional<QString>(QStringLiteral("zh-HK"));
        QTest::newRow("cnTaiwanese") << "SpeechLanguage.cnTaiwanese" << std::optional<QString>(QStringLiteral("zh-TW"));
        QTest::newRow("usEnglish") << "SpeechLanguage.usEnglish" << std::optional<QString>(QStringLiteral("en-US"));
        QTest::newRow("ukEnglish") << "SpeechLanguage.ukEnglish" << std::optional<QString>(QStringLiteral("en-GB"));
        QTest::newRow("auEnglish") << "SpeechLanguage.auEnglish" << std::optional<QString>(QStringLiteral("en-AU"));
        QTest::newRow("nzEnglish") << "SpeechLanguage.nzEnglish" << std::optional<QString>(QStringLiteral("en-NZ"));
        QTest::newRow("ieEnglish") << "SpeechLanguage.ieEnglish" << std::optional<QString>(QStringLiteral("en-IE"));
        QTest::newRow("hkEnglish") << "SpeechLanguage.hkEnglish" << std::optional<QString>(QStringLiteral("en-HK"));
        QTest::newRow("sgEnglish") << "SpeechLanguage.sgEnglish" << std::optional<QString>(QStringLiteral("en-SG"));
        QTest::newRow("jaJapanese") << "SpeechLanguage.jaJapanese" << std::optional<QString>(QStringLiteral("ja-JP"));
        QTest::newRow("koKorean") << "SpeechLanguage.koKorean" << std::optional<QString>(QStringLiteral("ko-KR"));
        QTest::newRow("idIndonesian") << "SpeechLanguage.idIndonesian" << std::optional<QString>(QStringLiteral("id-ID"));
        QTest::newRow("filFilipino") << "SpeechLanguage.filFilipino" << std::optional<QString>(QStringLiteral("fil-PH"));
        QTest::newRow("thThai") << "SpeechLanguage.thThai" << std::optional<QString>(QStringLiteral("th-TH"));
        QTest::newRow("loLao") << "SpeechLanguage.loLao" << std::optional<QString>(QStringLiteral("lo-LA"));
        QTest::newRow("viVietnamese") << "SpeechLanguage.viVietnamese" << std::optional<QString>(QStringLiteral("vi-VN"));
        QTest::newRow("msMalay") << "SpeechLanguage.msMalay" << std::optional<QString>(QStringLiteral("ms-MY"));
        QTest::newRow("esSpanish") << "SpeechLanguage.esSpanish" << std::optional<QString>(QStringLiteral("es-ES"));
        QTest::newRow("frFrench") << "SpeechLanguage.frFrench" << std::optional<QString>(QStringLiteral("fr-FR"));
        QTest::newRow("deGerman") << "SpeechLanguage.deGerman" << std::optional<QString>(QStringLiteral("de-DE"));
        QTest::newRow("itItalian") << "SpeechLanguage.itItalian" << std::optional<QString>(QStringLiteral("it-IT"));
        QTest::newRow("nlDutch") << "SpeechLanguage.nlDutch" << std::optional<QString>(QStringLiteral("nl-NL"));
        QTest::newRow("ptPortuguese") << "SpeechLanguage.ptPortuguese" << std::optional<QString>(QStringLiteral("pt-PT"));
        QTest::newRow("ruRussian") << "SpeechLanguage.ruRussian" << std::optional<QString>(QStringLiteral("ru-RU"));
        QTest::newRow("trTurkish") << "SpeechLanguage.trTurkish" << std::optional<QString>(QStringLiteral("tr-TR"));
        QTest::newRow("plPolish") << "SpeechLanguage.plPolish" << std::optional<QString>(QStringLiteral("pl-PL"));
        QTest::newRow("svSwedish") << "SpeechLanguage.svSwedish" << std::optional<QString>(QStringLiteral("sv-SE"));
        QTest::newRow("daDanish") << "SpeechLanguage.daDanish" << std::optional<QString>(QStringLiteral("da-DK"));
        QTest::newRow("fiFinnish") << "SpeechLanguage.fiFinnish" << std::optional<QString>(QStringLiteral("fi-FI"));
        QTest::newRow("nbNorwegian") << "SpeechLanguage.nbNorwegian" << std::optional<QString>(QStringLiteral("nb-NO"));
        QTest::newRow("elGreek") << "SpeechLanguage.elGreek" << std::optional<QString>(QStringLiteral("el-GR"));
        QTest::newRow("bare name") << "usEnglish" << std::optional<QString>(QStringLiteral("en-US"));
        QTest::newRow("last dot decides") << "a.b.elGreek" << std::optional<QString>(QStringLiteral("el-GR"));
        QTest::newRow("unknown name") << "SpeechLanguage.klingon" << std::optional<QString>();
        QTest::newRow("name in another case") << "SpeechLanguage.CnCantonese" << std::optional<QString>();
    }

    // The keys are the ones older builds wrote: a user updating keeps the language.
    void speechLanguageMigration()
    {
        QFETCH(QString, legacy);
        QFETCH(std::optional<QString>, expected);
        InMemoryPreferencesStore store;
        store.values.insert(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE"), legacy);
        Repo repo(store);

        // The code read, or "(none)".
        const auto read = [&repo] { return run(repo.getSpeechLanguageCode()).value().value_or(QStringLiteral("(none)")); };
        QCOMPARE(read(), expected.value_or(QStringLiteral("(none)")));
        if (expected) {
            QCOMPARE(store.values.value(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE_CODE")).toString(), *expected);
            // The older key stays; the next read comes from the new key.
            QVERIFY(store.values.contains(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE")));
            store.values.insert(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE"), QStringLiteral("SpeechLanguage.jaJapanese"));
            QCOMPARE(read(), *expected);
        } else {
            QVERIFY(!store.values.contains(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE_CODE")));
            QCOMPARE(store.writeCount, 0);
        }
    }

    void storedCodeWinsEvenWhenEmpty()
    {
        InMemoryPreferencesStore store;
        store.values.insert(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE_CODE"), QString());
        store.values.insert(QStringLiteral("INTERVIEW_SPEECH_LANGUAGE"), QStringLiteral("SpeechLanguage.koKorean"));
        Repo repo(store);
        QCOMPARE(run(repo.getSpeechLanguageCode()).value(), std::optional<QString>(QString()));
        QVERIFY(run(repo.saveSpeechLanguageCode(QStringLiteral("en-GB"))).isOk());
        QCOMPARE(run(repo.getSpeechLanguageCode()).value(), std::optional<QString>(QStringLiteral("en-GB")));
    }

    void plainSettingsRoundTrip()
    {
        InMemoryPreferencesStore store;
        Repo repo(store);
        QCOMPARE(run(repo.getModelTier()).value(), std::nullopt);
        QCOMPARE(run(repo.getSilenceTimeout()).value(), std::nullopt);
        QCOMPARE(run(repo.getKnowledgeBaseEnabled()).value(), std::nullopt);
        QCOMPARE(run(repo.getAutoJumpToNewQuestion()).value(), std::nullopt);

        QVERIFY(run(repo.saveModelTier(QStringLiteral("quality"))).isOk());
        QVERIFY(run(repo.saveSilenceTimeout(1200)).isOk());
        QVERIFY(run(repo.saveKnowledgeBaseEnabled(false)).isOk());
        QVERIFY(run(repo.saveAutoJumpToNewQuestion(true)).isOk());

        QCOMPARE(run(repo.getModelTier()).value(), std::optional<QString>(QStringLiteral("quality")));
        QCOMPARE(run(repo.getSilenceTimeout()).value(), std::optional<qint64>(1200));
        QCOMPARE(run(repo.getKnowledgeBaseEnabled()).value(), std::optional<bool>(false));
        QCOMPARE(run(repo.getAutoJumpToNewQuestion()).value(), std::optional<bool>(true));
        QCOMPARE(store.values.value(Repo::silenceTimeoutKey).metaType(), QMetaType::fromType<qint64>());
    }

    void storeFailuresAreErrors()
    {
        LogCapture logs;
        InMemoryPreferencesStore store;
        Repo repo(store);
        store.failReads = true;
        QVERIFY(run(repo.getSilenceTimeout()).isError());
        QVERIFY(logs.contains(QStringLiteral("Failed to get silence timeout")));
        QVERIFY(run(repo.getInterviewAnswerInstructions()).isError());
        store.failReads = false;
        store.failWrites = true;
        QVERIFY(run(repo.saveModelTier(QStringLiteral("x"))).isError());
        QVERIFY(logs.contains(QStringLiteral("Failed to save model tier")));
    }

    // A write the store refuses is an error for every setting, not only the answer prompts.
    void refusedWritesAreErrors_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("model tier") << "tier" << "Bad state: Failed to save model tier";
        QTest::newRow("chosen prompt") << "chosen" << "Bad state: Failed to save current interview answer instruction id";
        QTest::newRow("prompts") << "prompts" << "Bad state: Failed to save interview answer instructions";
        QTest::newRow("relay address") << "url" << "Bad state: Failed to save local network connection url";
    }

    void refusedWritesAreErrors()
    {
        QFETCH(QString, which);
        QFETCH(QString, text);
        InMemoryPreferencesStore store;
        store.refuseWrites = true;
        Repo repo(store);
        Result<void> result = Result<void>::ok();
        if (which == QStringLiteral("tier")) {
            result = run(repo.saveModelTier(QStringLiteral("x")));
        } else if (which == QStringLiteral("chosen")) {
            result = run(repo.saveCurrentInterviewAnswerInstructionId(QStringLiteral("id")));
        } else if (which == QStringLiteral("prompts")) {
            result = run(repo.saveInterviewAnswerInstructions({}));
        } else {
            result = run(repo.saveLocalNetworkConnectionUrl(QUrl(QStringLiteral("ws://192.168.1.5:1212"))));
        }
        QVERIFY(result.isError());
        QCOMPARE(result.errorText(), text);
    }

    void chosenPromptMarker()
    {
        InMemoryPreferencesStore store;
        Repo repo(store);
        QCOMPARE(run(repo.getCurrentInterviewAnswerInstructionId()).value(), std::nullopt);
        QVERIFY(run(repo.saveCurrentInterviewAnswerInstructionId(std::nullopt)).isOk());
        QCOMPARE(store.values.value(Repo::currentAnswerInstructionIdKey).toString(),
                 QStringLiteral("__SWOQJIZS_ENZDXEZ_TSMPWT_XHGNXU__"));
        QCOMPARE(run(repo.getCurrentInterviewAnswerInstructionId()).value(), std::optional<QString>(QString()));
        QVERIFY(run(repo.saveCurrentInterviewAnswerInstructionId(QStringLiteral("p-1"))).isOk());
        QCOMPARE(run(repo.getCurrentInterviewAnswerInstructionId()).value(), std::optional<QString>(QStringLiteral("p-1")));
    }

    void relayAddress()
    {
        LogCapture logs;
        InMemoryPreferencesStore store;
        Repo repo(store);
        QCOMPARE(run(repo.getLocalNetworkConnectionUrl()).value(), std::nullopt);
        QVERIFY(run(repo.saveLocalNetworkConnectionUrl(QUrl(QStringLiteral("ws://192.168.1.5:1212/")))).isOk());
        QCOMPARE(run(repo.getLocalNetworkConnectionUrl()).value(), std::optional<QUrl>(QUrl(QStringLiteral("ws://192.168.1.5:1212/"))));
        QVERIFY(logs.contains(QStringLiteral("host 192.168.1.5 port 1212")));
        QVERIFY(run(repo.saveLocalNetworkConnectionUrl(QUrl(QStringLiteral("ws://pc.local/")))).isOk());
        QVERIFY(logs.contains(QStringLiteral("host pc.local port default")));

        store.values.insert(Repo::localNetworkConnectionUrlKey, QStringLiteral("http://exa mple:99999/"));
        QVERIFY(run(repo.getLocalNetworkConnectionUrl()).isError());
    }

    void answerPromptsRoundTripInOrder()
    {
        InMemoryPreferencesStore store;
        Repo repo(store);
        QVERIFY(run(repo.getInterviewAnswerInstructions()).value().isEmpty());
        const QList<InterviewAnswerInstruction> prompts{
            InterviewAnswerInstruction(QStringLiteral("短"), QStringLiteral("简短回答"), QStringLiteral("b")),
            InterviewAnswerInstruction(QStringLiteral("STAR"), QStringLiteral("Use \"STAR\""), QStringLiteral("a")),
        };
        QVERIFY(run(repo.saveInterviewAnswerInstructions(prompts)).isOk());
        QCOMPARE(store.values.value(Repo::answerInstructionsKey).toStringList().first(),
                 QStringLiteral("{\"id\":\"b\",\"name\":\"短\",\"description\":\"简短回答\"}"));
        QCOMPARE(run(repo.getInterviewAnswerInstructions()).value(), prompts);
    }

    void entriesWithoutIdGetAStableLegacyId()
    {
        InMemoryPreferencesStore store;
        const QString legacy = entry("{\"name\":\"Mine\",\"description\":\"Be brief\"}");
        // An id of blanks is no id either: that entry too keeps one id from read to read.
        const QString blankId = entry("{\"id\":\"   \",\"name\":\"Blank\",\"description\":\"No id\"}");
        store.values.insert(Repo::answerInstructionsKey, QStringList{legacy, entry("{\"id\":\"  x1 \",\"name\":null}"), blankId});
        Repo repo(store);
        const auto first = run(repo.getInterviewAnswerInstructions()).value();
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[2].id().left(7), QStringLiteral("legacy-"));
        QCOMPARE(run(repo.getInterviewAnswerInstructions()).value()[2].id(), first[2].id());
        QVERIFY(first[0].id().startsWith(QStringLiteral("legacy-")));
        QCOMPARE(first[0].id().size(), 7 + 20);
        QCOMPARE(first[0].id(), Repo::legacyInstructionId(0, QStringLiteral("Mine"), QStringLiteral("Be brief")));
        QCOMPARE(run(repo.getInterviewAnswerInstructions()).value()[0].id(), first[0].id());
        // The id trimmed; a null name reads as empty.
        QCOMPARE(first[1].id(), QStringLiteral("x1"));
        QCOMPARE(first[1].name(), QString());
        // Moved to position 1 the same entry gets another id.
        store.values.insert(Repo::answerInstructionsKey, QStringList{entry("{\"id\":\"x1\"}"), legacy});
        const auto moved = run(repo.getInterviewAnswerInstructions()).value();
        QVERIFY(moved[1].id() != first[0].id());
    }

    void legacyIdIsTheDigestOfPositionAndTexts()
    {
        // SHA-256 of "0\0a\0b", first 20 hex digits.
        const QByteArray material("0\0a\0b", 5);
        const QString expected = QStringLiteral("legacy-")
            + QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex().left(20));
        QCOMPARE(Repo::legacyInstructionId(0, QStringLiteral("a"), QStringLiteral("b")), expected);
    }

    // One unreadable entry costs only itself: the others are read, and saving them back keeps them.
    void malformedEntryIsSkippedNotTheList_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("not json") << "{oops";
        QTest::newRow("not an object") << "[\"a\"]";
        QTest::newRow("name not text") << "{\"id\":\"z\",\"name\":5,\"description\":\"d\"}";
    }

    void malformedEntryIsSkippedNotTheList()
    {
        QFETCH(QString, bad);
        LogCapture logs;
        InMemoryPreferencesStore store;
        store.values.insert(Repo::answerInstructionsKey,
                            QStringList{entry("{\"id\":\"a\",\"name\":\"A\",\"description\":\"1\"}"), bad,
                                        entry("{\"id\":\"c\",\"name\":\"C\",\"description\":\"3\"}")});
        Repo repo(store);
        const auto read = run(repo.getInterviewAnswerInstructions());
        QVERIFY(read.isOk());
        QCOMPARE(read.value().size(), 2);
        QCOMPARE(read.value()[0].id(), QStringLiteral("a"));
        QCOMPARE(read.value()[1].id(), QStringLiteral("c"));
        QVERIFY(logs.contains(QStringLiteral("Skipped unreadable interview answer instruction at position 1")));

        // The user adds a prompt; the save keeps the two good ones.
        auto updated = read.value();
        updated.append(InterviewAnswerInstruction(QStringLiteral("D"), QStringLiteral("4"), QStringLiteral("d")));
        QVERIFY(run(repo.saveInterviewAnswerInstructions(updated)).isOk());
        QCOMPARE(run(repo.getInterviewAnswerInstructions()).value(), updated);
    }

    void writtenTestSettings()
    {
        InMemoryPreferencesStore store;
        Repo repo(store);
        QVERIFY(run(repo.saveSimpleWrittenTestQuestionInstructions(
                        {{QStringLiteral("简答"), QStringLiteral("要点")}, {QString(), QString()}}))
                    .isOk());
        QCOMPARE(store.values.value(Repo::simpleWrittenTestInstructionsKey).toStringList(),
                 (QStringList{"{\"name\":\"简答\",\"description\":\"要点\"}", "{\"name\":\"\",\"description\":\"\"}"}));
        QVERIFY(run(repo.saveAlgoProgrammingLang(WrittenTestAlgoProgrammingLang::golang)).isOk());
        QCOMPARE(store.values.value(Repo::algoProgrammingLangKey).toString(),
                 QStringLiteral("WrittenTestAlgoProgrammingLang.golang"));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewSharedPreferencesRepository)
#include "tst_interview_shared_preferences_repository.moc"
