#include "answer_document_style.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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
    restyle();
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
    // (inside restyle()'s guard), not once per block while an answer streams in.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight || qRound(format.lineHeight()) != height) {
            format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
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
            cursor.setBlockCharFormat(number);
        }
    }
    cursor.endEditBlock();
}

} // namespace vq
