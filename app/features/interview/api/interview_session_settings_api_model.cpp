#include "interview_session_settings_api_model.h"

#include "interview_json.h"

namespace vq {

namespace ij = interview_json;

namespace {
QString optionalText(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}
} // namespace

QList<std::pair<QString, QJsonValue>> InterviewCopilotSessionInitialSettingsApiModel::members() const
{
    QList<std::pair<QString, QJsonValue>> out;
    if (resumeId) {
        out.append({QStringLiteral("resume_id"), *resumeId});
    }
    out.append({QStringLiteral("type"), speechLanguageCode});
    out.append({QStringLiteral("mode"), interviewCopilotSessionModeName(mode)});
    out.append({QStringLiteral("model_tier"), modelTier});
    out.append({QStringLiteral("silenceTimeout"), silenceTimeout});
    out.append({QStringLiteral("knowledgeBase"), knowledgeBase});
    if (translateToCode) {
        out.append({QStringLiteral("translateTo"), *translateToCode});
    }
    if (jdAttemptId) {
        out.append({QStringLiteral("jd_attempt_id"), *jdAttemptId});
    }
    if (selectedEdgeNodeId) {
        out.append({QStringLiteral("edge_node_id"), *selectedEdgeNodeId});
    }
    if (selectedEdgeRegion) {
        out.append({QStringLiteral("edge_region"), *selectedEdgeRegion});
    }
    return out;
}

QJsonObject InterviewCopilotSessionInitialSettingsApiModel::toJson() const
{
    QJsonObject json;
    for (const auto &[key, value] : members()) {
        json.insert(key, value);
    }
    return json;
}

QString InterviewCopilotSessionInitialSettingsApiModel::toString() const
{
    return QStringLiteral("InterviewCopilotSessionInitialSettingsApiModel(resumeId: ") + optionalText(resumeId)
        + QStringLiteral(", speechLanguageCode: ") + speechLanguageCode + QStringLiteral(", mode: ")
        + vq::toText(mode) + QStringLiteral(", modelTier: ") + modelTier + QStringLiteral(", silenceTimeout: ")
        + silenceTimeout + QStringLiteral(", knowledgeBase: ") + knowledgeBase + QStringLiteral(", translateToCode: ")
        + optionalText(translateToCode) + QStringLiteral(", jdAttemptId: ")
        + (jdAttemptId ? QString::number(*jdAttemptId) : QStringLiteral("null"))
        + QStringLiteral(", selectedEdgeNodeId: ") + optionalText(selectedEdgeNodeId)
        + QStringLiteral(", selectedEdgeRegion: ") + optionalText(selectedEdgeRegion) + QLatin1Char(')');
}

QByteArray InterviewCopilotInSessionSettingsApiModel::toJson() const
{
    return ij::OrderedObject()
        .add(QStringLiteral("question"), question)
        .add(QStringLiteral("cut"), cut)
        .add(QStringLiteral("model_tier"), modelTier)
        .add(QStringLiteral("knowledge_base"), knowledgeBase ? QJsonValue(*knowledgeBase) : QJsonValue())
        .add(QStringLiteral("answer_instruction"), answerInstruction)
        .toJson();
}

QString InterviewCopilotInSessionSettingsApiModel::toString() const
{
    const QString kb = knowledgeBase ? (*knowledgeBase ? QStringLiteral("true") : QStringLiteral("false"))
                                     : QStringLiteral("null");
    return QStringLiteral("InterviewCopilotInSessionSettingsApiModel(question: ") + question
        + QStringLiteral(", cut: ") + cut + QStringLiteral(", modelTier: ") + modelTier
        + QStringLiteral(", knowledgeBase: ") + kb + QStringLiteral(", answerInstruction: ") + answerInstruction
        + QLatin1Char(')');
}

InterviewEdgePrepareResponseApiModel InterviewEdgePrepareResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "InterviewEdgePrepareResponseApiModel");
    InterviewEdgePrepareResponseApiModel model;
    model.edgeSessionToken = ij::stringOrEmpty(json.value(QStringLiteral("edge_session_token")));
    model.edgeWsUrl = ij::stringOrEmpty(json.value(QStringLiteral("edge_ws_url")));
    model.sessionId = ij::nullableIntFromJson(json.value(QStringLiteral("session_id")));
    model.contextId = ij::nullableIntFromJson(json.value(QStringLiteral("context_id")));
    model.edgeTokenExpiresAtMs = ij::nullableIntFromJson(json.value(QStringLiteral("edge_token_expires_at_ms")));
    model.edgeNodeId = ij::stringOrEmpty(json.value(QStringLiteral("edge_node_id")));
    model.edgeRegion = ij::stringOrEmpty(json.value(QStringLiteral("edge_region")));
    return model;
}

} // namespace vq
