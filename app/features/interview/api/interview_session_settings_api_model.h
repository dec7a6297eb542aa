#pragma once

#include "interview/domain/interview_copilot_session_settings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vq {

// The wire form of the session settings: the members of the session query. Three keys are
// camelCase (silenceTimeout, knowledgeBase, translateTo), the others snake_case.
struct InterviewCopilotSessionInitialSettingsApiModel {
    std::optional<QString> resumeId;                                    // resume_id
    QString speechLanguageCode;                                         // type
    InterviewCopilotSessionMode mode = InterviewCopilotSessionMode::singleStream; // mode
    QString modelTier;                                                  // model_tier
    QString silenceTimeout;                                             // silenceTimeout, decimal ms
    QString knowledgeBase;                                              // knowledgeBase, "true"/"false"
    std::optional<QString> translateToCode;                             // translateTo
    std::optional<qint64> jdAttemptId;                                  // jd_attempt_id
    std::optional<QString> selectedEdgeNodeId;                          // edge_node_id
    std::optional<QString> selectedEdgeRegion;                          // edge_region

    // The members in the order above; optional ones only when present.
    [[nodiscard]] QList<std::pair<QString, QJsonValue>> members() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;

    friend bool operator==(const InterviewCopilotSessionInitialSettingsApiModel &,
                           const InterviewCopilotSessionInitialSettingsApiModel &) = default;
};

// The wire form of one in-session settings message. Every message carries all five keys, in this
// order; `cut` is always empty and `knowledge_base` null unless the message is about it.
struct InterviewCopilotInSessionSettingsApiModel {
    QString question;
    QString cut;
    QString modelTier;
    std::optional<bool> knowledgeBase;
    QString answerInstruction;

    // Compact JSON with the keys question, cut, model_tier, knowledge_base, answer_instruction.
    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] QString toString() const;

    friend bool operator==(const InterviewCopilotInSessionSettingsApiModel &,
                           const InterviewCopilotInSessionSettingsApiModel &) = default;
};

// The `data` of the edge-prepare reply, read leniently. The client uses the token and the address.
struct InterviewEdgePrepareResponseApiModel {
    QString edgeSessionToken;
    QString edgeWsUrl;
    std::optional<qint64> sessionId;
    std::optional<qint64> contextId;
    std::optional<qint64> edgeTokenExpiresAtMs;
    QString edgeNodeId;
    QString edgeRegion;

    // `data` must be an object (TypeError otherwise).
    [[nodiscard]] static InterviewEdgePrepareResponseApiModel fromData(const QJsonValue &data);
};

} // namespace vq
