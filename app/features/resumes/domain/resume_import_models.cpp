#include "resume_import_models.h"

#include "resume_import_preview_parser.h"

#include <algorithm>

namespace vq {

std::optional<ResumeImportPreviewState> ResumeImportPreviewState::reduce(const ResumeImportPreviewStreamEvent &event) const &
{
    ResumeImportPreviewState copy = *this; // the text is shared, not copied, until it changes
    return copy.reduceWith(event, false);
}

std::optional<ResumeImportPreviewState> ResumeImportPreviewState::reduce(const ResumeImportPreviewStreamEvent &event) &&
{
    return reduceWith(event, true);
}

std::optional<ResumeImportPreviewState> ResumeImportPreviewState::reduceWith(const ResumeImportPreviewStreamEvent &event, bool takeText)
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
    QString base;
    if (!fresh) {
        base = takeText ? std::move(text) : text;
    }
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
    base.append(piece);
    next.text = std::move(base);
    next.gap = missing || carriedGap;
    next.truncated = carriedTruncated || piece.size() < preview.delta.size();
    return next;
}

} // namespace vq
