#include "answer_document_style.h"

#include <QGuiApplication>
#include <QHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <optional>

namespace vq {

namespace {

// Reads `markdown` into the empty `document`, which is never laid out (a laid-out document loads
// the image of every image format in it): no inline HTML obeyed, every image its alternative text.
// `font`: the font it is read at (see AnswerDocumentStyle::readingFont); none: the application's.
void read(QTextDocument &document, const QString &markdown, const std::optional<QFont> &font = std::nullopt)
{
    document.setUndoRedoEnabled(false);
    if (font) {
        document.setDefaultFont(*font);
    }
    document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    struct Image {
        int position;
        int length;
        QString alt;
        QTextCharFormat format;
    };
    QList<Image> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) {
                continue;
            }
            QTextCharFormat plain = fragment.charFormat();
            plain.setObjectType(QTextFormat::NoObject);
            plain.clearProperty(QTextFormat::ImageName);
            plain.clearProperty(QTextFormat::ImageAltText);
            plain.clearProperty(QTextFormat::ImageTitle);
            plain.clearProperty(QTextFormat::ImageWidth);
            plain.clearProperty(QTextFormat::ImageHeight);
            images.append({fragment.position(), fragment.length(), fragment.charFormat().stringProperty(QTextFormat::ImageAltText), plain});
        }
    }
    QTextCursor edit(&document);
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        edit.setPosition(it->position);
        edit.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        edit.insertText(it->alt, it->format);
    }
}

// The shown text of the blocks from `block` on, up to `end` (not included; by default the end).
QString shownTextFrom(QTextBlock block, const QTextBlock &end = {})
{
    QStringList lines;
    for (; block.isValid() && !(end.isValid() && block == end); block = block.next()) {
        // A bullet is drawn, not written: only a numbered item's number is part of what is read.
        const QTextList *list = block.textList();
        const bool numbered = list && list->format().style() <= QTextListFormat::ListDecimal;
        const QString marker = numbered ? list->itemText(block) : QString();
        QString line = block.text();
        line.replace(QChar::LineSeparator, u'\n');
        line.remove(QChar::ObjectReplacementCharacter);
        if (!line.trimmed().isEmpty()) {
            lines << (marker.isEmpty() ? line : marker + u' ' + line);
        }
    }
    return lines.join(u'\n');
}

QString joinedLines(const QString &first, const QString &second)
{
    if (first.isEmpty()) {
        return second;
    }
    return second.isEmpty() ? first : first + u'\n' + second;
}

// ---- Where the Markdown can be read in parts ----

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; });
}

// A code fence's line: up to three spaces, then three or more of one mark (` or ~), then the rest.
struct FenceLine {
    QChar mark;
    qsizetype length = 0;
    QStringView rest;
};

std::optional<FenceLine> fenceLine(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u' ') {
        ++start;
    }
    if (start > 3 || start >= line.size() || (line.at(start) != u'`' && line.at(start) != u'~')) {
        return std::nullopt;
    }
    const QChar mark = line.at(start);
    qsizetype end = start;
    while (end < line.size() && line.at(end) == mark) {
        ++end;
    }
    if (end - start < 3) {
        return std::nullopt;
    }
    return FenceLine{mark, end - start, line.sliced(end)};
}

// Whether a line that begins with `first` after a blank line begins a block of its own, which
// cannot be read as part of what came before it: not indented, no list item (a bullet or a number
// that may still grow into one), no quote, no table row, no reference definition; none that reads
// differently at the start of a text: a rule (read there after an empty line) and a code fence (an
// empty one adds no block, and an empty list item after it turns the block before into an item);
// and none whose first character the formula and image rewrite may still change once the rest of
// it comes (a formula, an image, an address in angle brackets, an escape).
bool beginsOwnBlock(QChar first)
{
    return !(first.isSpace() || first.isDigit() || first == u'-' || first == u'+' || first == u'*' || first == u'_' || first == u'>'
             || first == u'|' || first == u'[' || first == u'`' || first == u'~' || first == u'$' || first == u'\\' || first == u'!'
             || first == u'<');
}

// The last place after `from` (and after the first line) where `markdown` can be read as two parts
// that read as it does whole, whatever is added at its end: the start of a line that follows a
// blank line outside a code fence and begins a block of its own. -1 for none.
qsizetype lastPlaceToPart(QStringView markdown, qsizetype from)
{
    qsizetype place = -1;
    std::optional<FenceLine> open;
    bool afterBlank = false;
    for (qsizetype start = 0; start < markdown.size();) {
        qsizetype end = markdown.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last) {
            end = markdown.size();
        }
        const QStringView line = markdown.sliced(start, end - start);
        if (!open && afterBlank && start >= from && !line.isEmpty() && beginsOwnBlock(line.front())) {
            place = start;
        }
        if (const auto fence = fenceLine(line)) {
            if (!open && (fence->mark == u'~' || !fence->rest.contains(u'`'))) {
                open = fence;
            } else if (open && fence->mark == open->mark && fence->length >= open->length && isBlank(fence->rest)) {
                open.reset();
            }
        }
        afterBlank = isBlank(line);
        if (last) {
            break;
        }
        start = end + 1;
    }
    return place;
}

// Whether what `markdown` holds changes how the blocks after it read, wherever they are: a
// reference definition ("[x]: address", also inside a list item or a quote) makes earlier
// references links; after a task list item ("- [x] …") the blocks that follow keep its check mark
// in their format.
bool readsOnlyWhole(QStringView markdown)
{
    static const QRegularExpression definition(QStringLiteral(R"(^[ \t>]*(?:(?:[-+*]|[0-9]{1,9}[.)])[ \t]+[ \t>]*)*\[(?:[^\n]*\]:|[ xX]\]))"),
                                               QRegularExpression::MultilineOption);
    // Without the first half of a character the last piece cut (broken text matches nothing).
    const bool cut = !markdown.isEmpty() && markdown.back().isHighSurrogate();
    return definition.match(cut ? markdown.chopped(1) : markdown).hasMatch();
}

// ---- What a block shows ----

// One run of characters in one format.
struct Run {
    int length = 0;
    QTextCharFormat format;
    bool operator==(const Run &) const = default;
};

// What a block shows: its text in its formats, its list and its place there, its table cell.
// Lists and tables are numbered by where they first appear, so that two readings compare.
struct BlockShape {
    QString text;
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    QList<Run> runs;
    int list = -1;
    QTextListFormat listFormat;
    int item = -1;
    int table = -1;
    int row = -1;
    int column = -1;
    bool operator==(const BlockShape &) const = default;
};

bool hasTables(const QTextDocument &document)
{
    return !document.rootFrame()->childFrames().isEmpty();
}

// Whether a document holds no block at all (a text of blank lines, or an empty fence): a document
// always has a block, and read after other blocks this one is not there.
bool readsNothing(const QTextDocument &document)
{
    return document.blockCount() == 1 && document.isEmpty() && document.begin().blockFormat().properties().isEmpty()
        && document.begin().charFormat().properties().isEmpty();
}

// The blocks `markdown` reads into. What follows other blocks is read after a paragraph of its own
// (then left out), so that it reads as it does there, not as the start of a text: a heading
// underlined on its next line takes its size in the block's own format there, and a rule comes
// without an empty block before it.
class Reading
{
public:
    Reading(QStringView markdown, bool following, const std::optional<QFont> &font)
        : m_first(following ? 1 : 0)
    {
        read(m_document, following ? QStringLiteral("x\n\n") + markdown.toString() : markdown.toString(), font);
    }

    [[nodiscard]] QTextDocument &document() { return m_document; }
    [[nodiscard]] const QTextDocument &document() const { return m_document; }
    [[nodiscard]] int blocks() const { return m_first > 0 ? m_document.blockCount() - 1 : readsNothing(m_document) ? 0 : m_document.blockCount(); }
    // The `number`th block of the reading (counted from 0).
    [[nodiscard]] QTextBlock block(int number) const { return m_document.findBlockByNumber(m_first + number); }
    // Where the `number`th block stands in the document (counted from 0).
    [[nodiscard]] int numberOf(const QTextBlock &block) const { return block.blockNumber() - m_first; }

private:
    QTextDocument m_document;
    int m_first;
};

// The shapes of consecutive blocks, of one document or of several read one after the other.
class BlockShapes
{
public:
    void add(const Reading &reading)
    {
        const bool tables = hasTables(reading.document());
        QTextBlock block = reading.block(0);
        for (int n = 0; n < reading.blocks(); ++n, block = block.next()) {
            BlockShape shape = shapeOf(block);
            if (const QTextList *list = block.textList()) {
                shape.list = numberOf(m_lists, list);
            }
            if (const QTextTable *table = tables ? QTextCursor(block).currentTable() : nullptr) {
                shape.table = numberOf(m_tables, table);
                const QTextTableCell cell = table->cellAt(block.position());
                shape.row = cell.row();
                shape.column = cell.column();
            }
            m_shapes.append(std::move(shape));
        }
    }
    [[nodiscard]] const QList<BlockShape> &shapes() const { return m_shapes; }

    // What `block` shows, apart from which list or table it is in.
    static BlockShape shapeOf(const QTextBlock &block)
    {
        BlockShape shape;
        shape.text = block.text();
        shape.format = block.blockFormat();
        // Which list or table the block belongs to: a number of its own document.
        shape.format.clearProperty(QTextFormat::ObjectIndex);
        shape.charFormat = block.charFormat();
        shape.charFormat.clearProperty(QTextFormat::ObjectIndex);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            if (!shape.runs.isEmpty() && shape.runs.last().format == fragment.charFormat()) {
                shape.runs.last().length += fragment.length();
            } else {
                shape.runs.append({fragment.length(), fragment.charFormat()});
            }
        }
        if (const QTextList *list = block.textList()) {
            shape.list = 0;
            shape.listFormat = list->format();
            shape.item = list->itemNumber(block);
        }
        return shape;
    }

private:
    // The number of `object` among those met so far, in the order they were met.
    template <typename Object>
    static int numberOf(QHash<const Object *, int> &numbers, const Object *object)
    {
        auto found = numbers.constFind(object);
        if (found == numbers.constEnd()) {
            found = numbers.insert(object, int(numbers.size()));
        }
        return found.value();
    }

    QList<BlockShape> m_shapes;
    QHash<const QTextList *, int> m_lists;
    QHash<const QTextTable *, int> m_tables;
};

// Whether a table is the first block of a reading (at the start of a text, after an empty one).
bool startsWithTable(const Reading &reading)
{
    const QList<QTextFrame *> frames = reading.document().rootFrame()->childFrames();
    return !frames.isEmpty() && reading.numberOf(reading.document().findBlock(frames.first()->firstPosition())) <= 1;
}

// Whether `whole` reads as `before` followed by `after`: block by block, with the same lists and
// tables. Neither ends or begins with a table (read after a table, the next block takes the place
// of the empty one that ends it), and `before` holds a block.
bool readsAsParts(const Reading &whole, const Reading &before, const Reading &after)
{
    if (before.blocks() == 0 || startsWithTable(after)) {
        return false;
    }
    if (hasTables(before.document())) {
        const QTextBlock last = before.document().lastBlock();
        if (QTextCursor(last).currentTable() || (last.previous().isValid() && QTextCursor(last.previous()).currentTable())) {
            return false;
        }
    }
    BlockShapes one;
    one.add(whole);
    BlockShapes parts;
    parts.add(before);
    parts.add(after);
    return one.shapes() == parts.shapes();
}

bool hasTableFrom(const QTextDocument &document, int position)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    return std::any_of(frames.begin(), frames.end(), [position](const QTextFrame *frame) { return frame->lastPosition() >= position; });
}

} // namespace

AnswerDocumentStyle::AnswerDocumentStyle(QObject *parent)
    : QObject(parent)
{
}

AnswerDocumentStyle::~AnswerDocumentStyle() = default;

QTextDocument &AnswerDocumentStyle::target()
{
    if (QTextDocument *text = m_document ? m_document->textDocument() : nullptr) {
        return *text;
    }
    if (!m_ownDocument) {
        m_ownDocument = std::make_unique<QTextDocument>();
        m_ownDocument->setUndoRedoEnabled(false);
    }
    return *m_ownDocument;
}

void AnswerDocumentStyle::setDocument(QQuickTextDocument *document)
{
    if (m_document == document) {
        return;
    }
    disconnect(m_contentsConnection);
    disconnect(m_changeConnection);
    m_document = document;
    // The text view the document is of (its parent) is named by the answer's shown text, written
    // from here: a binding would carry the whole answer through the script engine for every piece.
    QObject *view = document ? document->parent() : nullptr;
    m_viewName = view && qmlContext(view) ? QQmlProperty(view, QStringLiteral("Accessible.name"), qmlContext(view)) : QQmlProperty();
    if (QTextDocument *text = document ? document->textDocument() : nullptr) {
        // Styling is not an edit: nothing to undo, and a streamed answer must not pile up history.
        text->setUndoRedoEnabled(false);
        // Restyled from the event loop, never inside the document's own change notification: the
        // text view is still taking in that change then, and an edit nested in it left the view
        // drawing lines of a layout the edit had already thrown away (a crash while an answer
        // streamed in). A queued restyle normally runs before the next frame is drawn. It styles
        // the blocks from the first one a change touched.
        m_changeConnection = connect(text, &QTextDocument::contentsChange, this, [this](int from, int, int) {
            if (!m_applying) {
                m_restyleFrom = m_restyleFrom < 0 ? from : std::min(m_restyleFrom, from);
            }
        });
        m_contentsConnection = connect(text, &QTextDocument::contentsChanged, this, &AnswerDocumentStyle::restyle, Qt::QueuedConnection);
    }
    Q_EMIT documentChanged();
    forgetReading();
    render();
    if (m_viewName.isValid()) {
        m_viewName.write(m_plainText);
    }
    m_restyleFrom = 0;
    restyle();
}

void AnswerDocumentStyle::setAnswer(const QString &answer)
{
    if (m_answer != answer) {
        m_answer = answer;
        Q_EMIT answerChanged();
        m_markdown = m_display.update(m_answer);
        render();
    }
}

void AnswerDocumentStyle::forgetReading()
{
    m_read.clear();
    m_settled = 0;
    m_settledBlocks = 0;
    m_settledText.clear();
    m_refused = 0;
    m_readWhole = false;
}

void AnswerDocumentStyle::render()
{
    QTextDocument &document = target();
    const QStringView markdown(m_markdown);
    // The settled part stands while the markdown still begins with it and with the first
    // character after it, which showed that nothing after it can join it.
    const bool grown = m_settled > 0 && markdown.size() > m_settled && m_read.size() > m_settled
        && markdown.first(m_settled + 1) == QStringView(m_read).first(m_settled + 1);
    if (!grown) {
        forgetReading();
        m_readWhole = readsOnlyWhole(markdown);
    } else if (!m_readWhole && readsOnlyWhole(markdown.sliced(m_settled))) {
        forgetReading();
        m_readWhole = true;
    }
    const QStringView rest = markdown.sliced(m_settled);
    m_lastRead = rest.size();
    const int open = m_settledBlocks;
    Reading reading(rest, open > 0, m_readingFont);

    // Where the rest can be parted from now on: checked by reading both parts on their own.
    qsizetype part = -1;
    int partBlocks = 0;
    if (!m_readWhole) {
        const qsizetype place = lastPlaceToPart(rest, std::max<qsizetype>(1, m_refused - m_settled + 1));
        if (place > 0) {
            const Reading before(rest.first(place), open > 0, m_readingFont);
            const Reading after(rest.sliced(place), true, m_readingFont);
            if (readsAsParts(reading, before, after)) {
                part = place;
                partBlocks = before.blocks();
            } else {
                m_refused = m_settled + place;
            }
        }
    }
    QTextDocument &scratch = reading.document();
    const int restBlocks = reading.blocks();
    apply(scratch, m_numberColor, m_lineHeight);

    // The blocks after the settled ones that still read as they did stay as they are (those of a
    // list that goes on after them excepted: its new items must join it). A table is replaced
    // whole.
    QTextBlock shown = document.findBlockByNumber(open);
    int same = 0;
    if (!hasTables(scratch) && !(shown.isValid() && hasTableFrom(document, shown.position()))) {
        for (QTextBlock fresh = reading.block(0); same < restBlocks && shown.isValid()
             && BlockShapes::shapeOf(shown) == BlockShapes::shapeOf(fresh);
             shown = shown.next(), fresh = fresh.next()) {
            ++same;
        }
        for (bool moved = true; moved;) {
            moved = false;
            for (QTextBlock fresh = reading.block(same); fresh.isValid(); fresh = fresh.next()) {
                const QTextList *list = fresh.textList();
                if (list && reading.numberOf(list->item(0)) < same) {
                    same = std::max(0, reading.numberOf(list->item(0)));
                    moved = true;
                }
            }
        }
    }
    const bool unchanged = open + restBlocks == 0 ? document.isEmpty() : same == restBlocks && document.blockCount() == open + same;
    if (!unchanged) {
        if (open > 0 && same == 0 && startsWithTable(reading)) {
            // A table where the settled blocks end (a paragraph there grew into one): nothing to
            // join it to, so everything is read again.
            forgetReading();
            render();
            return;
        }
        QTextCursor edit(&document);
        edit.beginEditBlock();
        if (open + same == 0) {
            // Read whole: into the block a new document has (the one left keeps the formats of
            // what was there).
            edit.select(QTextCursor::Document);
            edit.removeSelectedText();
            edit.setBlockFormat(QTextBlockFormat());
            edit.setBlockCharFormat(QTextCharFormat());
            if (!scratch.isEmpty()) {
                edit.insertFragment(QTextDocumentFragment(&scratch));
            }
        } else {
            // The blocks after the kept one go, and what follows it in the reading comes in their
            // place. The kept block keeps its formats only while it holds a character: an empty
            // block takes those of the block joined to it, by a removal or by an insertion. One
            // stands in while the edit lasts.
            const QTextBlock kept = document.findBlockByNumber(open + same - 1);
            edit.setPosition(kept.position() + kept.length() - 1);
            const int standIn = edit.position();
            edit.insertText(QStringLiteral(" "));
            edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            if (restBlocks > same) {
                // From the end of the block before in the reading (the paragraph it was read
                // after, for its first): the fragment begins with a block break.
                const QTextBlock before = reading.block(same - 1);
                QTextCursor from(&scratch);
                from.setPosition(before.position() + before.length() - 1);
                from.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                edit.insertFragment(from.selection());
                // A fragment that begins with a block break gives its first block the formats of
                // the break, not the block's own character format (a heading's size, say).
                QTextCharFormat first = reading.block(same).charFormat();
                first.clearProperty(QTextFormat::ObjectIndex);
                QTextCursor(document.findBlockByNumber(open + same)).setBlockCharFormat(first);
            }
            edit.setPosition(standIn);
            edit.setPosition(standIn + 1, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        edit.endEditBlock();
    }

    if (part > 0) {
        m_settledText = joinedLines(m_settledText, shownTextFrom(document.findBlockByNumber(open), document.findBlockByNumber(open + partBlocks)));
        m_settled += part;
        m_settledBlocks = open + partBlocks;
    }
    m_read = m_markdown;
    if (QString plain = joinedLines(m_settledText, shownTextFrom(document.findBlockByNumber(m_settledBlocks))); plain != m_plainText) {
        m_plainText = std::move(plain);
        if (m_viewName.isValid()) {
            m_viewName.write(m_plainText);
        }
        Q_EMIT plainTextChanged();
    }
}

void AnswerDocumentStyle::fill(QTextDocument &document, const QString &markdown)
{
    QTextDocument scratch;
    read(scratch, markdown);
    QTextCursor target(&document);
    target.beginEditBlock();
    target.select(QTextCursor::Document);
    target.removeSelectedText();
    if (!scratch.isEmpty()) {
        target.insertFragment(QTextDocumentFragment(&scratch));
    }
    target.endEditBlock();
}

QString AnswerDocumentStyle::shownText(const QTextDocument &document)
{
    return shownTextFrom(document.begin());
}

QFont AnswerDocumentStyle::readingFont() const
{
    return m_readingFont.value_or(QGuiApplication::font());
}

void AnswerDocumentStyle::setReadingFont(const QFont &font)
{
    if (m_readingFont != font) {
        m_readingFont = font;
        Q_EMIT readingFontChanged();
        forgetReading();
        render();
    }
}

void AnswerDocumentStyle::setNumberColor(const QColor &color)
{
    if (m_numberColor != color) {
        m_numberColor = color;
        Q_EMIT numberColorChanged();
        m_restyleFrom = 0;
        restyle();
    }
}

void AnswerDocumentStyle::setLineHeight(double factor)
{
    if (m_lineHeight != factor) {
        m_lineHeight = factor;
        Q_EMIT lineHeightChanged();
        m_restyleFrom = 0;
        restyle();
    }
}

void AnswerDocumentStyle::restyle()
{
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text || m_applying || m_restyleFrom < 0) {
        return;
    }
    m_applying = true;
    apply(*text, m_numberColor, m_lineHeight, std::exchange(m_restyleFrom, -1));
    m_applying = false;
}

void AnswerDocumentStyle::apply(QTextDocument &document, const QColor &numberColor, double lineHeight, int from)
{
    const int height = qRound(lineHeight * 100);
    // One edit for all the blocks: its layout and contentsChanged() follow once at the end
    // (inside restyle()'s guard), not once per block while an answer streams in. A document
    // already styled is not edited at all: every edit block that ends tells contentsChanged(),
    // even one that changed nothing, and the view restyles on that signal; an empty edit
    // restyled again at once, for as long as the answer showed (a core kept busy).
    QTextCursor cursor(&document);
    bool editing = false;
    const auto edit = [&cursor, &editing](const QTextBlock &block) {
        if (!editing) {
            cursor.beginEditBlock();
            editing = true;
        }
        cursor.setPosition(block.position());
    };
    QTextBlock first = document.findBlock(from);
    for (QTextBlock block = first.isValid() ? first : document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight || qRound(format.lineHeight()) != height) {
            format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
            edit(block);
            cursor.setBlockFormat(format);
        }
        // The list number is drawn in the block's own character format; the item's text keeps the
        // formats of its fragments.
        const QTextList *list = block.textList();
        if (!list || list->format().style() != QTextListFormat::ListDecimal || !numberColor.isValid()) {
            continue;
        }
        QTextCharFormat number = block.charFormat();
        if (number.foreground().color() != numberColor || number.fontWeight() != QFont::DemiBold) {
            number.setForeground(numberColor);
            number.setFontWeight(QFont::DemiBold);
            edit(block);
            cursor.setBlockCharFormat(number);
        }
    }
    if (editing) {
        cursor.endEditBlock();
    }
}

} // namespace vq
