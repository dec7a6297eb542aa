#pragma once

#include "interview/domain/interview_edge_node.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// Rules of the settings screens that need no view model: hotword terms, the edge-node labels.
namespace copilot_settings {

inline constexpr int maxHotwords = 200;
inline constexpr int maxHotwordLength = 64; // code points

// The terms of an editor text: split at every run of newline , ， ; ；, trimmed, empty pieces
// dropped, later case-insensitive repeats dropped; order and letter case kept.
QStringList hotwordTerms(const QString &text);
// The draft's terms followed by the generated ones, cleaned the same way; not cut at the limit.
QStringList mergeHotwordDraftAndGenerated(const QStringList &draft, const QStringList &generated);
// Two texts hold the same list of terms (order and letter case count).
bool sameHotwordTerms(const QString &a, const QString &b);

enum class HotwordValidation { valid, tooMany, termTooLong };
HotwordValidation validateHotwords(const QStringList &terms);

// Which name a region is shown by.
enum class RegionName { beijing, frankfurt, usWest, other };
RegionName regionName(const std::optional<QString> &region);

// Why a node cannot be chosen; none when it is healthy and ready.
enum class NodeReadiness { none, checking, checkFailed, notReady };
NodeReadiness nodeReadiness(const InterviewEdgeNode &node);

// The tone of a latency badge.
enum class LatencyTone { neutral, good, fair, poor };
LatencyTone latencyTone(const InterviewEdgeLatency &latency);

} // namespace copilot_settings
} // namespace vq
