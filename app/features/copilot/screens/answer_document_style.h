#pragma once

#include "answer_markdown.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QTextDocument;

namespace vq {

// Fills the document of an answer's read-only text view with `answer` and styles it after every
// change of its content: each paragraph at `lineHeight` times the font's height, and the number of
// every numbered-list item (not the item's text) in `numberColor`, semibold. The answer comes from
// the server: its formulas are shown as code (answerMarkdownForDisplay), its Markdown is read
// without inline HTML (a tag shows as the text it is) and its images become their alternative
// text: the view never fetches an address an answer names.
//
// An answer streams in: each new `answer` is mostly the last one with a few characters more. The
// blocks that can no longer change (everything before a blank line that closes them and a block
// that cannot continue them) are read once; each change reads again only from there, and replaces
// in the document only the blocks that read differently, so a piece costs the same however long
// the answer already is. The document always holds what reading the whole answer at once gives.
// An answer that is not the last one grown (the service sent another text) is read whole.
class AnswerDocumentStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QColor numberColor READ numberColor WRITE setNumberColor NOTIFY numberColorChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    // The answer as the service sent it: Markdown with formulas.
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY answerChanged)
    // The font the Markdown is read at, which gives the paragraphs their spacing and code its
    // size: by default the application's (as the live page's answer has always been read); a
    // view that read its Markdown itself read it at its own font.
    Q_PROPERTY(QFont readingFont READ readingFont WRITE setReadingFont NOTIFY readingFontChanged)
    // The answer as the view shows it, in plain text: what a screen reader reads (no Markdown
    // marks; a numbered item keeps its number, a line break its place). The text view the
    // document belongs to is named by it (Accessible.name, set here).
    Q_PROPERTY(QString plainText READ plainText NOTIFY plainTextChanged)

public:
    explicit AnswerDocumentStyle(QObject *parent = nullptr);
    ~AnswerDocumentStyle() override;

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    [[nodiscard]] QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor &color);
    [[nodiscard]] double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double factor);
    [[nodiscard]] const QString &answer() const { return m_answer; }
    void setAnswer(const QString &answer);
    [[nodiscard]] const QString &plainText() const { return m_plainText; }
    // How many characters of the answer its last change read again as Markdown (what follows the
    // blocks that can no longer change), and rewrote for its formulas: what a piece costs.
    [[nodiscard]] qsizetype lastReadLength() const { return m_lastRead; }
    [[nodiscard]] qsizetype lastRewriteLength() const { return m_display.lastRewriteLength(); }
    [[nodiscard]] QFont readingFont() const;
    void setReadingFont(const QFont &font);

    // Applies the styles to `document` (what the view does after each change), from the block
    // that holds `from` on.
    static void apply(QTextDocument &document, const QColor &numberColor, double lineHeight, int from = 0);
    // Replaces the content of `document` with `markdown` read as above, whole.
    static void fill(QTextDocument &document, const QString &markdown);
    // The text of `document` as it is shown, one paragraph or list item a line.
    static QString shownText(const QTextDocument &document);

Q_SIGNALS:
    void documentChanged();
    void numberColorChanged();
    void lineHeightChanged();
    void answerChanged();
    void readingFontChanged();
    void plainTextChanged();

private:
    // The document the answer is read into: the view's, or without a view one of its own (for the
    // reader's text alone).
    [[nodiscard]] QTextDocument &target();
    void restyle();
    // Brings the target to the reading of m_markdown.
    void render();
    // Forgets what was read: the next render reads the whole markdown.
    void forgetReading();

    QPointer<QQuickTextDocument> m_document;
    // The accessible name of the text view of m_document.
    QQmlProperty m_viewName;
    std::unique_ptr<QTextDocument> m_ownDocument;
    QMetaObject::Connection m_contentsConnection;
    QMetaObject::Connection m_changeConnection;
    QColor m_numberColor;
    double m_lineHeight = 1;
    QString m_answer;
    std::optional<QFont> m_readingFont;
    // The answer with its formulas as code, as it is read.
    StreamedAnswerMarkdown m_display;
    QString m_markdown;
    QString m_plainText;
    bool m_applying = false;
    // The first position a change of the document touched since it was last styled (-1: none).
    int m_restyleFrom = -1;

    // What the target holds: the reading of m_read, whose first m_settled characters were read
    // into its first m_settledBlocks blocks (their shown text m_settledText), which nothing added
    // at the end of the markdown can change.
    QString m_read;
    qsizetype m_settled = 0;
    int m_settledBlocks = 0;
    QString m_settledText;
    qsizetype m_lastRead = 0;
    // Places up to here were checked as places to settle at and refused.
    qsizetype m_refused = 0;
    // A reference definition ("[x]: …") changes how earlier text reads: read whole every time.
    bool m_readWhole = false;
};

} // namespace vq
