#include "route_extras.h"

namespace vq {

QString mockInterviewLiveLocation(qint64 sessionId)
{
    return QStringLiteral("/mock-interview/live?session_id=") + QString::number(sessionId);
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
