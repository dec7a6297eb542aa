#pragma once

// The texts a sighted user reads in a Qt Quick window, found in its scene (header only: for the
// tests and test programs that link Qt Quick themselves). A screen reader's walk compares them with
// what it reads at the same place.

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace vq::test {

// One text as it is drawn: what it shows (without the tags of rich text or the marks of
// Markdown), where on the screen (global coordinates: the part not clipped away), and the object
// names of the items it lies in (for a failure's message).
struct PaintedText {
    QString text;
    QRect rect;
    QString where;
    // Its font's height in pixels and its weight (400 regular, 700 bold): a title stands out by them.
    qreal size = 0;
    int weight = 0;
};

// The height in pixels of a text item's font (a font set in points counts 96 dots an inch).
inline qreal fontPixelsOf(const QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * 96.0 / 72.0;
}

// What a `Text` shows, as a reader would say it: plain text as it is, rich and styled text and
// Markdown as their documents read without their marks.
inline QString paintedTextOf(const QQuickItem *text)
{
    const QString source = text->property("text").toString();
    const QVariant formatValue = text->property("textFormat");
    const int format = formatValue.metaType().flags().testFlag(QMetaType::IsEnumeration) && formatValue.metaType().sizeOf() == sizeof(int)
                           ? *static_cast<const int *>(formatValue.constData())
                           : formatValue.toInt();
    // Text.PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4.
    if (format == 0 || (format == 2 && !Qt::mightBeRichText(source))) {
        return source;
    }
    QTextDocument document;
    if (format == 3) {
        document.setMarkdown(source);
    } else {
        document.setHtml(source);
    }
    return document.toPlainText();
}

// The text with no white space at all: a reader's line breaks and spaces differ from the drawing's.
inline QString withoutSpaces(const QString &text)
{
    QString squeezed;
    squeezed.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            squeezed += c;
        }
    }
    return squeezed;
}

// Whether a text says something: a letter or a digit (a lone "·", "›" or "“" is decoration).
inline bool saysSomething(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The object names of `item`'s ancestors that have one, outermost first, as "a/b/c".
inline QString itemPath(const QQuickItem *item)
{
    QStringList names;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            names.prepend(at->objectName());
        }
    }
    return names.join(u'/');
}

// Every text drawn in `window` that says something: a `Text` item shown (it and its ancestors
// visible, none of them fully transparent, its colour not transparent) whose text is not empty and
// of which a part at least one line high lies inside the window and inside every clipping
// ancestor (a scrolled list, a page's scroll area).
inline QList<PaintedText> paintedTexts(const QQuickWindow &window)
{
    QList<PaintedText> texts;
    const QRect screen(window.position(), window.size());
    const std::function<void(QQuickItem *, qreal, QRectF)> visit = [&](QQuickItem *item, qreal opacity, QRectF clip) {
        if (!item->isVisible()) {
            return;
        }
        opacity *= item->opacity();
        if (opacity <= 0.01) {
            return;
        }
        const QRectF global(item->mapToGlobal(QPointF(0, 0)), QSizeF(item->width(), item->height()));
        if (item->inherits("QQuickText")) {
            const QString shown = paintedTextOf(item).trimmed();
            const QRectF drawn = global.intersected(clip);
            const qreal lineHeight = std::min<qreal>(8, item->height());
            if (saysSomething(shown) && item->property("color").value<QColor>().alpha() > 0 && drawn.height() >= lineHeight
                && drawn.width() >= 4) {
                texts << PaintedText{shown, drawn.toAlignedRect(), itemPath(item), fontPixelsOf(item), item->property("font").value<QFont>().weight()};
            }
        }
        if (item->clip()) {
            clip = clip.intersected(global);
        }
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            visit(child, opacity, clip);
        }
    };
    visit(window.contentItem(), 1.0, QRectF(screen));
    return texts;
}

} // namespace vq::test
