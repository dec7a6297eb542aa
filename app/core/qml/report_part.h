#pragma once

#include <QHashFunctions>
#include <QString>

namespace vq {

enum class ReportPartKind {
    summary,
    topic,
    checklist,
    askEmployer,
};

// "ReportPartKind." followed by the name.
QString reportPartKindText(ReportPartKind kind);

// Names one rendered part of an analysis report, so the page around it can find the part and
// scroll it into view. The summary, the checklist and the questions for the employer use index 0;
// topics use their position from 0.
struct ReportPart {
    ReportPartKind kind = ReportPartKind::summary;
    int index = 0;

    // "ReportPart(ReportPartKind.topic, 2)".
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ReportPart &, const ReportPart &) = default;
};

inline size_t qHash(const ReportPart &part, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(part.kind), part.index);
}

} // namespace vq
