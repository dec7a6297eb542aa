#pragma once

#include "interview_answer_instruction.h"
#include "interview_jd_attachment.h"
#include "interview_model_tier.h"
#include "resume_summary.h"
#include "domain/value_patch.h"

#include <QString>

#include <optional>

namespace vq {

// Audio mode of a session.
enum class InterviewCopilotSessionMode {
    singleStream, // the microphone alone; binary audio is sent raw
    doubleStream, // system playback and microphone side by side, as framed packets
};

// The desktop capture choice; automatic goes with singleStream, advanced with doubleStream.
enum class InterviewCaptureMode {
    automatic,
    advanced,
};

QString toText(InterviewCopilotSessionMode mode);
// The wire text: the value's name.
QString interviewCopilotSessionModeName(InterviewCopilotSessionMode mode);
QString toText(InterviewCaptureMode mode);

// How the next live-interview session is to run. A value never changes; every choice produces a
// changed copy.
struct InterviewCopilotSessionSettings {
    std::optional<Thread> resume;
    std::optional<InterviewJdAttachment> jdAttachment;
    InterviewCopilotSessionMode mode = InterviewCopilotSessionMode::singleStream;
    QString speechLanguageCode = QStringLiteral("zh-CN");
    InterviewModelTierRef modelTier; // null: not loaded yet; compared by identity
    bool knowledgeBaseEnabled = true;
    qint64 silenceTimeout = 800; // milliseconds
    std::optional<QString> translateToCode; // none: no translation
    std::optional<InterviewAnswerInstruction> currentInterviewAnswerInstruction;
    std::optional<QString> selectedEdgeNodeId; // none or blank: the main cloud path
    std::optional<QString> selectedEdgeRegion;

    struct Changes {
        Patch<Thread> resume;
        Patch<InterviewJdAttachment> jdAttachment;
        std::optional<InterviewCopilotSessionMode> mode;
        std::optional<QString> speechLanguageCode;
        Patch<InterviewModelTierRef> modelTier;
        std::optional<bool> knowledgeBaseEnabled;
        std::optional<qint64> silenceTimeout;
        Patch<QString> translateToCode;
        Patch<InterviewAnswerInstruction> currentInterviewAnswerInstruction;
        Patch<QString> selectedEdgeNodeId;
        Patch<QString> selectedEdgeRegion;
    };
    [[nodiscard]] InterviewCopilotSessionSettings copyWith(const Changes &changes) const;

    // Whether the session runs on an edge node: one is selected and its id is not blank.
    [[nodiscard]] bool usesEdgeNode() const { return selectedEdgeNodeId && !selectedEdgeNodeId->trimmed().isEmpty(); }

    // Holds the chosen resume summary with its document (names, phone numbers, e-mail addresses):
    // for tests and diagnostics, never a log line (logs name the resume id).
    [[nodiscard]] QString toString() const;
    friend bool operator==(const InterviewCopilotSessionSettings &, const InterviewCopilotSessionSettings &) = default;
};

size_t qHash(const InterviewCopilotSessionSettings &settings, size_t seed = 0) noexcept;

} // namespace vq
