#pragma once

#include "pc_relay/server/pc_relay_server.h"

#include <QList>

#include <optional>

namespace vq {

enum class RelayNetworkKind {
    wifi,
    wired,
    physical,
    virtual_,
    other,
};

// What kind of link a candidate's interface is, from its name alone.
RelayNetworkKind relayNetworkKind(const PcRelayBindCandidate &candidate);
// How likely a phone on the same network reaches the candidate: kind score plus address score.
int relayBindCandidateScore(const PcRelayBindCandidate &candidate);
// The highest score, the first of equals; none for an empty list.
std::optional<PcRelayBindCandidate> preferredRelayBindCandidate(const QList<PcRelayBindCandidate> &candidates);

} // namespace vq
