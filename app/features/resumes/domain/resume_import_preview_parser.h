#pragma once

#include "interview/domain/resume.h"

#include <QString>

#include <optional>

namespace vq {

// Turns whatever prefix of the streamed preview has arrived (JSON that may stop at any character,
// perhaps inside a Markdown code fence) into a display resume with bounded field lengths and item
// counts, so the import screen can show a resume that grows as it streams. Pure: no state between
// calls, no failure escapes whatever the text holds. One forward pass; nesting deeper than
// maxNesting containers stops the read as the end of the text would.
class ResumeImportPreviewParser
{
public:
    static constexpr int maxNesting = 32;

    struct Titles {
        QString personalInfoTitle;
        QString experienceTitle;
        QString educationTitle;
        QString projectsTitle;
        QString summaryTitle;
        QString skillsTitle;
        QString skillSeparator; // "、" for Chinese, ", " otherwise
    };

    // None while the text holds nothing worth showing (no contact field and no item).
    [[nodiscard]] static std::optional<Resume> tryParse(const QString &text, const Titles &titles);

    // The text without a leading "```json" fence and a trailing fence, and without the whitespace
    // around them.
    [[nodiscard]] static QString stripJsonFence(const QString &text);
    // The first `maxLength` UTF-16 units of `text`, one fewer when the cut would split a surrogate
    // pair (half a pair shows as a broken character).
    [[nodiscard]] static QString cutAtCodePoint(const QString &text, qsizetype maxLength);
};

} // namespace vq
