#pragma once

#include <QString>

namespace vq {

// The answer's Markdown with its formulas as code, which the Markdown renderer shows verbatim:
// display formulas ($$…$$, \[…\]) as code blocks, inline ones ($…$, \(…\)) as inline code.
// Outside code, images become their description and HTML tags plain text, so showing an answer
// never fetches anything.
QString answerMarkdownForDisplay(const QString &answer);

// answerMarkdownForDisplay of an answer that streams in: each text is mostly the last one with a
// few characters more. The beginning of the answer that nothing added at its end can change (it
// ends with a blank line, and no formula, code fence, code span or image is open there) is
// rewritten once; each new text rewrites only what comes after it. Any other text (the service
// sent another answer) is rewritten whole.
class StreamedAnswerMarkdown
{
public:
    // The display form of `answer`, as answerMarkdownForDisplay(answer) gives it.
    const QString &update(const QString &answer);
    // How many characters the last update rewrote.
    [[nodiscard]] qsizetype lastRewriteLength() const { return m_rewritten; }

private:
    QString m_answer;
    QString m_display;
    // The first m_closed characters of m_answer, rewritten into m_closedDisplay.
    qsizetype m_closed = 0;
    QString m_closedDisplay;
    // Places up to here were checked and found open.
    qsizetype m_checked = 0;
    qsizetype m_rewritten = 0;
};

} // namespace vq
