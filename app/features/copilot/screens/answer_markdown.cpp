#include "answer_markdown.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vq {

namespace {

// Markdown outside code that could make the text view fetch something: an image (inline, by
// reference or shortcut) or raw HTML (an <img>, a table background, a style sheet link). Images
// keep their description as text; HTML tags are shown as written. Autolinks stay links.
QString withoutRemoteResources(const QString &text)
{
    static const QRegularExpression inlineImage(QStringLiteral(R"(!\[([^\]]*)\]\((?:[^()\n]|\([^()\n]*\))*\))"));
    static const QRegularExpression referenceImage(QStringLiteral(R"(!\[([^\]]*)\]\[[^\]]*\])"));
    static const QRegularExpression autolink(QStringLiteral(R"(<(?:[A-Za-z][A-Za-z0-9+.\-]*:[^\s<>]*|[^\s<>@]+@[^\s<>@]+)>)"));
    QString out = text;
    out.replace(inlineImage, QStringLiteral("\\1"));
    out.replace(referenceImage, QStringLiteral("\\1"));
    out.replace(QStringLiteral("!["), QStringLiteral("!\\["));
    QString safe;
    safe.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('<') && i + 1 < out.size()) {
            const QChar next = out.at(i + 1);
            if ((next.isLetter() || next == QLatin1Char('/') || next == QLatin1Char('!') || next == QLatin1Char('?'))
                && !autolink.match(out, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
                safe += QStringLiteral("\\<");
                continue;
            }
        }
        safe += c;
    }
    return safe;
}

// Applies withoutRemoteResources to the text outside fenced code blocks and code spans, whose
// content is shown as it is and fetches nothing. `closed`: whether nothing added after the text
// can change how it reads here: no code fence open at its end, and after the last fence every
// code span closed and no image begun ("![" reaches over lines).
QString markdownWithoutRemoteResources(const QString &markdown, bool *closed = nullptr)
{
    static const QRegularExpression fence(QStringLiteral(R"(^ {0,3}(`{3,}|~{3,}))"));
    QString out;
    QString prose;
    // Whether every code span of the prose flushed last was closed.
    bool spansClosed = true;
    auto flushProse = [&] {
        // Code spans: a run of backticks up to the next run of the same length.
        spansClosed = !prose.contains(QStringLiteral("!["));
        qsizetype i = 0;
        while (i < prose.size()) {
            const qsizetype open = prose.indexOf(QLatin1Char('`'), i);
            if (open < 0) {
                out += withoutRemoteResources(prose.mid(i));
                break;
            }
            qsizetype runEnd = open;
            while (runEnd < prose.size() && prose.at(runEnd) == QLatin1Char('`')) {
                ++runEnd;
            }
            const QString run = prose.mid(open, runEnd - open);
            qsizetype close = runEnd;
            qsizetype found = -1;
            while ((close = prose.indexOf(run, close)) >= 0) {
                qsizetype after = close + run.size();
                if (after < prose.size() && prose.at(after) == QLatin1Char('`')) {
                    while (after < prose.size() && prose.at(after) == QLatin1Char('`')) {
                        ++after;
                    }
                    close = after;
                    continue;
                }
                found = close;
                break;
            }
            out += withoutRemoteResources(prose.mid(i, open - i));
            if (found < 0) {
                spansClosed = false;
                out += run;
                i = runEnd;
                continue;
            }
            out += prose.mid(open, found + run.size() - open);
            i = found + run.size();
        }
        prose.clear();
    };
    QString fenceMarker;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n) + (n + 1 < lines.size() ? QStringLiteral("\n") : QString());
        const auto match = fence.match(lines.at(n));
        if (fenceMarker.isEmpty()) {
            if (match.hasMatch()) {
                flushProse();
                fenceMarker = match.captured(1);
                out += line;
            } else {
                prose += line;
            }
            continue;
        }
        out += line;
        if (match.hasMatch() && match.captured(1).at(0) == fenceMarker.at(0) && match.captured(1).size() >= fenceMarker.size()
            && lines.at(n).trimmed() == match.captured(1)) {
            fenceMarker.clear();
        }
    }
    flushProse();
    if (closed) {
        *closed = fenceMarker.isEmpty() && spansClosed;
    }
    return out;
}

// answerMarkdownForDisplay; `closed` as markdownWithoutRemoteResources has it, and no display
// formula left open.
QString displayOf(const QString &answer, bool *closed)
{
    // A piece may end inside a character (the first half of a surrogate pair; the rest comes with
    // the next piece): the half stays as it is after what comes before it, which is rewritten (a
    // regular expression matches nothing in broken text).
    if (!answer.isEmpty() && answer.back().isHighSurrogate()) {
        return displayOf(answer.chopped(1), closed) + answer.back();
    }
    static const QRegularExpression display(QStringLiteral(R"(\$\$([\s\S]+?)\$\$|\\\[([\s\S]+?)\\\])"));
    static const QRegularExpression inlineFormula(QStringLiteral(R"(\$([^\s$][^$\n]*?)\$|\\\((.+?)\\\))"));
    QString out;
    qsizetype last = 0;
    for (auto it = display.globalMatch(answer); it.hasNext();) {
        const auto match = it.next();
        out += answer.mid(last, match.capturedStart() - last);
        const QString body = (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).trimmed();
        out += QStringLiteral("\n```\n") + body + QStringLiteral("\n```\n");
        last = match.capturedEnd();
    }
    out += answer.mid(last);
    // A formula mark that no match took may begin one with what comes after.
    const bool formulasClosed = !out.contains(QStringLiteral("$$")) && !out.contains(QStringLiteral("\\["));
    QString result;
    last = 0;
    for (auto it = inlineFormula.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        result += out.mid(last, match.capturedStart() - last);
        const QString body = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        result += QLatin1Char('`') + body + QLatin1Char('`');
        last = match.capturedEnd();
    }
    result += out.mid(last);
    // Answers come from the service (and from questions the model read): rendering one must never
    // make the phone call an address of the text's choosing.
    bool resourcesClosed = false;
    QString safe = markdownWithoutRemoteResources(result, closed ? &resourcesClosed : nullptr);
    if (closed) {
        *closed = formulasClosed && resourcesClosed;
    }
    return safe;
}

// The start of the last line of `text` after `from` that follows a blank line, or -1.
qsizetype lastLineAfterBlank(QStringView text, qsizetype from)
{
    qsizetype place = -1;
    bool afterBlank = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (afterBlank && start >= from) {
            place = start;
        }
        if (end < 0) {
            break;
        }
        afterBlank = text.sliced(start, end - start).trimmed().isEmpty();
        start = end + 1;
    }
    return place;
}

} // namespace

QString answerMarkdownForDisplay(const QString &answer)
{
    return displayOf(answer, nullptr);
}

const QString &StreamedAnswerMarkdown::update(const QString &answer)
{
    if (answer == m_answer && !m_display.isNull()) {
        return m_display;
    }
    const bool grown = m_closed > 0 && answer.size() >= m_closed && QStringView(answer).first(m_closed) == QStringView(m_answer).first(m_closed);
    if (!grown) {
        m_closed = 0;
        m_closedDisplay.clear();
        m_checked = 0;
    }
    m_answer = answer;
    QStringView rest = QStringView(m_answer).sliced(m_closed);
    // What a blank line ends may close: rewritten on its own once, if nothing after it can change it.
    if (const qsizetype place = lastLineAfterBlank(rest, std::max<qsizetype>(1, m_checked - m_closed + 1)); place > 0) {
        bool closed = false;
        QString head = displayOf(rest.first(place).toString(), &closed);
        if (closed) {
            m_closedDisplay += head;
            m_closed += place;
            rest = QStringView(m_answer).sliced(m_closed);
        }
        m_checked = m_closed + (closed ? 0 : place);
    }
    m_rewritten = rest.size();
    m_display = m_closedDisplay + displayOf(rest.toString(), nullptr);
    return m_display;
}

} // namespace vq
