#pragma once

#include "interview/domain/interview_answer_instruction.h"
#include "interview/domain/simple_written_test_question_instruction.h"
#include "interview/domain/written_test_algo_programming_lang.h"
#include "storage/preferences_store.h"
#include "utils/result.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The user's interview settings kept on the device between runs. Reads and writes the preferences
// store directly. Every outcome is a Result: a store failure becomes Error (logged as a warning
// "Failed to get …" / "Failed to save …"); nothing is retried and no default is substituted here.
class InterviewSharedPreferencesRepository
{
public:
    static inline const QString speechLanguageCodeKey = QStringLiteral("INTERVIEW_SPEECH_LANGUAGE_CODE");
    static inline const QString legacySpeechLanguageKey = QStringLiteral("INTERVIEW_SPEECH_LANGUAGE");
    static inline const QString modelTierKey = QStringLiteral("INTERVIEW_MODEL_TIER");
    static inline const QString silenceTimeoutKey = QStringLiteral("INTERVIEW_SILENCE_TIMEOUT");
    static inline const QString knowledgeBaseEnabledKey = QStringLiteral("INTERVIEW_KNOWLEDGE_BASE_ENABLED");
    static inline const QString autoJumpToNewQuestionKey = QStringLiteral("INTERVIEW_AUTO_JUMP_TO_NEW_QUESTION");
    static inline const QString localNetworkConnectionUrlKey = QStringLiteral("INTERVIEW_LOCAL_NETWORK_CONNECTION_URL");
    static inline const QString currentAnswerInstructionIdKey =
        QStringLiteral("INTERVIEW_CURRENT_INTERVIEW_ANSWER_INSTRUCTION_ID");
    static inline const QString answerInstructionsKey = QStringLiteral("INTERVIEW_INTERVIEW_ANSWER_INSTRUCTIONS");
    static inline const QString simpleWrittenTestInstructionsKey =
        QStringLiteral("INTERVIEW_SIMPLE_WRITTEN_TEST_QUESTION_INSTRUCTIONS");
    static inline const QString algoProgrammingLangKey = QStringLiteral("INTERVIEW_ALGO_PROGRAMMING_LANG");
    // Stored as the chosen prompt id when the built-in prompt is chosen.
    static inline const QString builtInInstructionMarker = QStringLiteral("__SWOQJIZS_ENZDXEZ_TSMPWT_XHGNXU__");

    explicit InterviewSharedPreferencesRepository(PreferencesStore &store);

    // The stored code (the empty text included); else the older enum-name key mapped through the
    // legacy table, written to the new key when it maps; none otherwise.
    QCoro::Task<Result<std::optional<QString>>> getSpeechLanguageCode();
    QCoro::Task<Result<void>> saveSpeechLanguageCode(QString code);
    QCoro::Task<Result<std::optional<QString>>> getModelTier();
    QCoro::Task<Result<void>> saveModelTier(QString tierId);
    // Milliseconds.
    QCoro::Task<Result<std::optional<qint64>>> getSilenceTimeout();
    QCoro::Task<Result<void>> saveSilenceTimeout(qint64 milliseconds);
    QCoro::Task<Result<std::optional<bool>>> getKnowledgeBaseEnabled();
    QCoro::Task<Result<void>> saveKnowledgeBaseEnabled(bool enabled);
    QCoro::Task<Result<std::optional<bool>>> getAutoJumpToNewQuestion();
    QCoro::Task<Result<void>> saveAutoJumpToNewQuestion(bool enabled);
    // The last PC relay address; stored text that is not a valid URI gives Error.
    QCoro::Task<Result<std::optional<QUrl>>> getLocalNetworkConnectionUrl();
    QCoro::Task<Result<void>> saveLocalNetworkConnectionUrl(QUrl url);
    // None: nothing chosen yet; "": the built-in prompt; otherwise the id of one of the user's prompts.
    QCoro::Task<Result<std::optional<QString>>> getCurrentInterviewAnswerInstructionId();
    // None stores the built-in marker.
    QCoro::Task<Result<void>> saveCurrentInterviewAnswerInstructionId(std::optional<QString> id);
    // The user's prompts in their order; empty when none are stored. A stored entry that cannot be
    // read is skipped (and logged); the others are kept.
    QCoro::Task<Result<QList<InterviewAnswerInstruction>>> getInterviewAnswerInstructions();
    QCoro::Task<Result<void>> saveInterviewAnswerInstructions(QList<InterviewAnswerInstruction> instructions);
    // The saved written-test instructions in their order; empty when none are stored. An entry that
    // cannot be read is skipped (and logged); the others are kept.
    QCoro::Task<Result<QList<SimpleWrittenTestQuestionInstruction>>> getSimpleWrittenTestQuestionInstructions();
    QCoro::Task<Result<void>> saveSimpleWrittenTestQuestionInstructions(
        QList<SimpleWrittenTestQuestionInstruction> instructions);
    // The saved language; none when nothing (or an unknown value) is stored.
    QCoro::Task<Result<std::optional<WrittenTestAlgoProgrammingLang>>> getAlgoProgrammingLang();
    QCoro::Task<Result<void>> saveAlgoProgrammingLang(WrittenTestAlgoProgrammingLang lang);

    // The code of an older enum name ("cnCantonese" -> "zh-HK"), none for an unknown name.
    static std::optional<QString> legacySpeechLanguageCode(const QString &name);
    // The id of a stored prompt entry without one: "legacy-" + the first 20 hex digits of the
    // SHA-256 of "<position>\0<name>\0<description>".
    static QString legacyInstructionId(int position, const QString &name, const QString &description);
    // The stored entry text of one prompt: {"id", "name", "description"} in that order.
    static QString instructionEntry(const InterviewAnswerInstruction &instruction);

private:
    PreferencesStore &m_store;
};

} // namespace vq
