#include "resume_import_models.h"

#include "resume_import_preview_parser.h"

#include <algorithm>

namespace vq {

std::optional<ResumeImportPreviewState> ResumeImportPreviewState::reduce(const ResumeImportPreviewStreamEvent &event) const
{
    const ResumeImportPreview &preview = event.preview;
    if (generation && preview.generation < *generation) {
        return std::nullopt;
    }
    const bool same = generation && *generation == preview.generation;
    const bool isReset = preview.kind == ResumeImportPreviewKind::reset;
    const bool repair = gap && same && isReset && preview.sequence == 0;
    if (same && preview.sequence <= sequence && !repair) {
        return std::nullopt;
    }
    const bool fresh = !same || isReset;
    const QString base = fresh ? QString() : text;
    const bool carriedGap = fresh ? false : gap;
    const bool carriedTruncated = fresh ? false : truncated;
    const qint64 expected = (!same || repair) ? (isReset ? 0 : 1) : sequence + 1;
    const bool missing = preview.sequence != expected;

    ResumeImportPreviewState next;
    next.generation = preview.generation;
    next.sequence = preview.sequence;
    next.lastEventId = event.eventId;
    if (isReset) {
        next.gap = missing;
        return next;
    }
    const qsizetype room = std::max<qsizetype>(maxTextLength - base.size(), 0);
    const QString piece = ResumeImportPreviewParser::cutAtCodePoint(preview.delta, room);
    next.text = base + piece;
    next.gap = missing || carriedGap;
    next.truncated = carriedTruncated || piece.size() < preview.delta.size();
    return next;
}

} // namespace vq
