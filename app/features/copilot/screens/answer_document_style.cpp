#include "answer_document_style.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace vq {

void AnswerDocumentStyle::setDocument(QQuickTextDocument *document)
{
    if (m_document == document) {
        return;
    }
    disconnect(m_contentsConnection);
    m_document = document;
    if (QTextDocument *text = document ? document->textDocument() : nullptr) {
        // Styling is not an edit: nothing to undo, and a streamed answer must not pile up history.
        text->setUndoRedoEnabled(false);
        // Restyled from the event loop, never inside the document's own change notification: the
        // text view is still taking in that change then, and an edit nested in it left the view
        // drawing lines of a layout the edit had already thrown away (a crash while an answer
        // streamed in). A queued restyle normally runs before the next frame is drawn.
        m_contentsConnection = connect(text, &QTextDocument::contentsChanged, this, &AnswerDocumentStyle::restyle, Qt::QueuedConnection);
    }
    Q_EMIT documentChanged();
    render();
    restyle();
}

void AnswerDocumentStyle::setMarkdown(const QString &markdown)
{
    if (m_markdown != markdown) {
        m_markdown = markdown;
        Q_EMIT markdownChanged();
        render();
        QTextDocument read;
        fill(read, m_markdown);
        if (QString plain = shownText(read); plain != m_plainText) {
            m_plainText = std::move(plain);
            Q_EMIT plainTextChanged();
        }
    }
}

void AnswerDocumentStyle::render()
{
    if (QTextDocument *text = m_document ? m_document->textDocument() : nullptr) {
        fill(*text, m_markdown);
    }
}

void AnswerDocumentStyle::fill(QTextDocument &document, const QString &markdown)
{
    // Read into a document of its own first: the view's document loads the image of any image
    // format it lays out, and none must ever reach it.
    QTextDocument scratch;
    scratch.setUndoRedoEnabled(false);
    scratch.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    struct Image {
        int position;
        int length;
        QString alt;
        QTextCharFormat format;
    };
    QList<Image> images;
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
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
            images.append({ fragment.position(), fragment.length(), fragment.charFormat().stringProperty(QTextFormat::ImageAltText), plain });
        }
    }
    QTextCursor edit(&scratch);
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        edit.setPosition(it->position);
        edit.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        edit.insertText(it->alt, it->format);
    }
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
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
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

void AnswerDocumentStyle::setNumberColor(const QColor &color)
{
    if (m_numberColor != color) {
        m_numberColor = color;
        Q_EMIT numberColorChanged();
        restyle();
    }
}

void AnswerDocumentStyle::setLineHeight(double factor)
{
    if (m_lineHeight != factor) {
        m_lineHeight = factor;
        Q_EMIT lineHeightChanged();
        restyle();
    }
}

void AnswerDocumentStyle::restyle()
{
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text || m_applying) {
        return;
    }
    m_applying = true;
    apply(*text, m_numberColor, m_lineHeight);
    m_applying = false;
}

void AnswerDocumentStyle::apply(QTextDocument &document, const QColor &numberColor, double lineHeight)
{
    const int height = qRound(lineHeight * 100);
    // One edit for the whole document: its layout and contentsChanged() follow once at the end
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
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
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
