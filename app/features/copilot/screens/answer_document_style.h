#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace vq {

// Fills the document of an answer's read-only text view with `markdown` and styles it after every
// change of its content: each paragraph at `lineHeight` times the font's height, and the number of
// every numbered-list item (not the item's text) in `numberColor`, semibold. The answer comes from
// the server, so its Markdown is read without inline HTML (a tag shows as the text it is) and its
// images become their alternative text: the view never fetches an address an answer names.
class AnswerDocumentStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QColor numberColor READ numberColor WRITE setNumberColor NOTIFY numberColorChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    // The answer as the view shows it, in plain text: what a screen reader reads (no Markdown
    // marks; a numbered item keeps its number, a line break its place).
    Q_PROPERTY(QString plainText READ plainText NOTIFY plainTextChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    [[nodiscard]] QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor &color);
    [[nodiscard]] double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double factor);
    [[nodiscard]] const QString &markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    [[nodiscard]] const QString &plainText() const { return m_plainText; }

    // Applies the styles to `document` (what the view does after each change).
    static void apply(QTextDocument &document, const QColor &numberColor, double lineHeight);
    // Replaces the content of `document` with `markdown` read as above.
    static void fill(QTextDocument &document, const QString &markdown);
    // The text of `document` as it is shown, one paragraph or list item a line.
    static QString shownText(const QTextDocument &document);

Q_SIGNALS:
    void documentChanged();
    void numberColorChanged();
    void lineHeightChanged();
    void markdownChanged();
    void plainTextChanged();

private:
    void restyle();
    void render();

    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_contentsConnection;
    QColor m_numberColor;
    double m_lineHeight = 1;
    QString m_markdown;
    QString m_plainText;
    bool m_applying = false;
};

} // namespace vq
