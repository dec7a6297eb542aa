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
