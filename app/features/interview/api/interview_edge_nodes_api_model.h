#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// One node of GET /api/interview/session/edge_nodes, read leniently.
struct InterviewEdgeNodeApiModel {
    QString id;
    QString region;
    QString publicWsUrl;
    QString pingUrl;
    QString status = QStringLiteral("unknown");
    bool healthy = false; // each flag true only for the JSON value true
    bool alive = false;
    bool ready = false;
    bool readinessChecked = false;
    std::optional<qint64> lastCheckedAtMs;
    std::optional<qint64> lastHealthyAtMs;
    std::optional<QString> error; // trimmed; none when empty

    [[nodiscard]] static InterviewEdgeNodeApiModel fromJson(const QJsonObject &json);
};

struct InterviewEdgeNodesResponseApiModel {
    QList<InterviewEdgeNodeApiModel> nodes;

    // `data` must be an object (TypeError otherwise); `nodes` that is not a list gives no nodes.
    [[nodiscard]] static InterviewEdgeNodesResponseApiModel fromData(const QJsonValue &data);
};

} // namespace vq
