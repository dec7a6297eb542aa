#include "interview_edge_nodes_api_model.h"

#include "interview_json.h"

namespace vq {

namespace ij = interview_json;

namespace {
bool isTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}
} // namespace

InterviewEdgeNodeApiModel InterviewEdgeNodeApiModel::fromJson(const QJsonObject &json)
{
    InterviewEdgeNodeApiModel node;
    node.id = ij::stringOrEmpty(json.value(QStringLiteral("id")));
    node.region = ij::stringOrEmpty(json.value(QStringLiteral("region")));
    node.publicWsUrl = ij::stringOrEmpty(json.value(QStringLiteral("public_ws_url")));
    node.pingUrl = ij::stringOrEmpty(json.value(QStringLiteral("ping_url")));
    const QJsonValue status = json.value(QStringLiteral("status"));
    node.status = status.isUndefined() || status.isNull() ? QStringLiteral("unknown") : ij::text(status);
    node.healthy = isTrue(json.value(QStringLiteral("healthy")));
    node.alive = isTrue(json.value(QStringLiteral("alive")));
    node.ready = isTrue(json.value(QStringLiteral("ready")));
    node.readinessChecked = isTrue(json.value(QStringLiteral("readiness_checked")));
    node.lastCheckedAtMs = ij::nullableIntFromJson(json.value(QStringLiteral("last_checked_at_ms")));
    node.lastHealthyAtMs = ij::nullableIntFromJson(json.value(QStringLiteral("last_healthy_at_ms")));
    node.error = ij::nullableString(json.value(QStringLiteral("error")));
    return node;
}

InterviewEdgeNodesResponseApiModel InterviewEdgeNodesResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "InterviewEdgeNodesResponseApiModel");
    return InterviewEdgeNodesResponseApiModel{
        ij::modelList<InterviewEdgeNodeApiModel>(json.value(QStringLiteral("nodes")), &InterviewEdgeNodeApiModel::fromJson)};
}

} // namespace vq
