#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace vq {

// Styles the document of an answer's read-only text view after every change of its content: each
// paragraph at `lineHeight` times the font's height, and the number of every numbered-list item
// (not the item's text) in `numberColor`, semibold. The text view's own Markdown renderer draws the
// rest.
class AnswerDocumentStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QColor numberColor READ numberColor WRITE setNumberColor NOTIFY numberColorChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    [[nodiscard]] QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor &color);
    [[nodiscard]] double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double factor);

    // Applies the styles to `document` (what the view does after each change).
    static void apply(QTextDocument &document, const QColor &numberColor, double lineHeight);

Q_SIGNALS:
    void documentChanged();
    void numberColorChanged();
    void lineHeightChanged();

private:
    void restyle();

    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_contentsConnection;
    QColor m_numberColor;
    double m_lineHeight = 1;
    bool m_applying = false;
};

} // namespace vq
