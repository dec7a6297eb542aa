#include "route_extras.h"

#include <QUrlQuery>

namespace vq {

QString mockInterviewLiveLocation(qint64 sessionId)
{
    return QStringLiteral("/mock-interview/live?session_id=") + QString::number(sessionId);
}

QString mockInterviewLocation(std::optional<qint64> jdAttemptId)
{
    QString location = QStringLiteral("/mock-interview");
    if (jdAttemptId) {
        location += QStringLiteral("?jd_attempt=") + QString::number(*jdAttemptId);
    }
    return location;
}

QString jdAnalysisLocation(JdAnalysisCompactMode mode, std::optional<qint64> attemptId, std::optional<int> topicIndex)
{
    QUrlQuery query;
    if (mode != JdAnalysisCompactMode::dashboard) {
        query.addQueryItem(QStringLiteral("view"), mode == JdAnalysisCompactMode::create ? QStringLiteral("create") : QStringLiteral("detail"));
    }
    if (attemptId) {
        query.addQueryItem(QStringLiteral("attempt_id"), QString::number(*attemptId));
        // A topic means nothing without its analysis.
        if (topicIndex) {
            query.addQueryItem(QStringLiteral("topic"), QString::number(*topicIndex));
        }
    }
    const QString encoded = query.toString(QUrl::FullyEncoded);
    return encoded.isEmpty() ? QStringLiteral("/jd-analysis") : QStringLiteral("/jd-analysis?") + encoded;
}

QString describe(JdAnalysisCompactMode mode)
{
    switch (mode) {
    case JdAnalysisCompactMode::create:
        return QStringLiteral("JdAnalysisCompactMode.create");
    case JdAnalysisCompactMode::detail:
        return QStringLiteral("JdAnalysisCompactMode.detail");
    case JdAnalysisCompactMode::dashboard:
        break;
    }
    return QStringLiteral("JdAnalysisCompactMode.dashboard");
}

JdAnalysisCompactMode jdAnalysisCompactModeFromObject(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<JdAnalysisCompactMode>()) {
        return value.value<JdAnalysisCompactMode>();
    }
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return JdAnalysisCompactMode::dashboard;
    }
    const QString text = value.toString();
    if (text == QLatin1String("create") || text == QLatin1String("new")) {
        return JdAnalysisCompactMode::create;
    }
    if (text == QLatin1String("detail") || text == QLatin1String("report")) {
        return JdAnalysisCompactMode::detail;
    }
    return JdAnalysisCompactMode::dashboard;
}

JdAnalysisRouteExtra jdAnalysisRouteExtraFromExtra(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<JdAnalysisRouteExtra>()) {
        return extra.value<JdAnalysisRouteExtra>();
    }
    const bool isMap = extra.metaType() == QMetaType::fromType<QVariantMap>();
    if (!isMap && extra.metaType() != QMetaType::fromType<QVariantHash>()) {
        return {};
    }
    const QVariant pick = isMap ? extra.toMap().value(QStringLiteral("pickForCurrentInterviewSettings"))
                                : extra.toHash().value(QStringLiteral("pickForCurrentInterviewSettings"));
    const QVariant mode = isMap ? extra.toMap().value(QStringLiteral("compactMode")) : extra.toHash().value(QStringLiteral("compactMode"));
    // Only the boolean itself picks: the text "true" does not.
    const bool picks = pick.metaType() == QMetaType::fromType<bool>() && pick.toBool();
    return {picks, jdAnalysisCompactModeFromObject(mode), false};
}

std::optional<PcRelayPurpose> guardedPcRelayPurposeFromRouteExtra(const QVariant &extra, bool relayOffered,
                                                                  bool writtenTestAllowed)
{
    if (!relayOffered || extra.metaType() != QMetaType::fromType<PcRelayPurpose>()) {
        return std::nullopt;
    }
    const auto purpose = extra.value<PcRelayPurpose>();
    if (purpose == PcRelayPurpose::writtenTest && !writtenTestAllowed) {
        return std::nullopt;
    }
    return purpose;
}

} // namespace vq
