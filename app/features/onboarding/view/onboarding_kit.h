#pragma once

// The onboarding pages' own look: a warm paper background, serif titles with a few words struck
// through by a slanted highlighter band, dark cards and one full-width action button. The palette,
// the layout rule and the marker live here; the views that use them are the Onboarding*.qml files.

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq {

// A marked part made unbreakable: it may wrap only where its text had a "|" (which is not shown).
// Spaces become no-break spaces and a word joiner sits between every two UTF-16 code units; the
// pieces between "|" are joined with a zero-width space.
QString onboardingUnbreakable(const QString &text);

// Whether the onboarding screen and pages use their two-column arrangement: a window of at least
// 980 × 560 (both inclusive).
bool onboardingTwoColumns(const QSizeF &windowSize);

// The band behind marked words and the style of those words.
class OnboardingMarker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use OnboardingKit.onPaper or OnboardingKit.onCard")
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(int textWeight READ textWeight CONSTANT)

public:
    OnboardingMarker(QColor color, QColor textColor, int textWeight);

    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    // QFont::Weight; 0: the base text's own weight.
    [[nodiscard]] int textWeight() const { return m_textWeight; }

    // Titles on the paper background; marked words inside a dark card. Each made once.
    static OnboardingMarker *onPaper();
    static OnboardingMarker *onCard();

private:
    QColor m_color;
    QColor m_textColor;
    int m_textWeight;
};

// The palette by role, the markers, the layout rule and the dialogs' width.
class OnboardingKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor markerAccent READ markerAccent CONSTANT)
    Q_PROPERTY(QColor action READ action CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor body READ body CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(vq::OnboardingMarker *onPaper READ onPaper CONSTANT)
    Q_PROPERTY(vq::OnboardingMarker *onCard READ onCard CONSTANT)
    Q_PROPERTY(int dialogMinWidth READ dialogMinWidth CONSTANT)
    Q_PROPERTY(int dialogMaxWidth READ dialogMaxWidth CONSTANT)

public:
    explicit OnboardingKit(QObject *parent = nullptr);

    static QColor ink() { return QColor(0x17, 0x12, 0x0E); }
    static QColor paper() { return QColor(0xFA, 0xF8, 0xF5); }
    static QColor markerAccent() { return QColor(0xD9, 0x77, 0x57); }
    static QColor action() { return QColor(0xB0, 0x51, 0x2E); }
    static QColor muted() { return QColor(0x73, 0x6C, 0x64); }
    static QColor body() { return QColor(0x46, 0x40, 0x3A); }
    static QColor border() { return QColor(0xE0, 0xD9, 0xD1); }
    static QColor hairline() { return QColor(0xEC, 0xE7, 0xE1); }
    static QColor error() { return QColor(0xB9, 0x1C, 0x1C); }
    static OnboardingMarker *onPaper() { return OnboardingMarker::onPaper(); }
    static OnboardingMarker *onCard() { return OnboardingMarker::onCard(); }
    // Every onboarding dialog is 280 to 384 wide, as high as its content.
    static int dialogMinWidth() { return 280; }
    static int dialogMaxWidth() { return 384; }

    Q_INVOKABLE static bool twoColumns(qreal width, qreal height) { return onboardingTwoColumns({width, height}); }
    // A dialog's width in a window `available` wide.
    Q_INVOKABLE static qreal dialogWidth(qreal available);
};

struct OnboardingMarkedPart {
    QString text;
    bool marked = false;
};

// Marked text laid out against a width: the lines of the whole text and one band per line box
// of every marked run. Coordinates are the item's, lines stacked from y = 0.
class OnboardingMarkedLayout
{
public:
    struct Style {
        QFont font;
        // Line height as a multiple of the font's pixel size (0: the font's own).
        qreal lineHeight = 0;
        // QFont::Weight of marked words; 0: the base weight.
        int markedWeight = 0;
        // Invalid: the base colour.
        QColor markedColor;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    OnboardingMarkedLayout(const QList<OnboardingMarkedPart> &parts, const Style &style, qreal width);

    // The text laid out, with "|" removed from marked parts and their joiners in place.
    [[nodiscard]] QString text() const { return m_text; }
    // What it reads: the parts' texts, "|" of marked parts left out.
    [[nodiscard]] QString plainText() const { return m_plainText; }
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] qreal height() const { return m_height; }
    [[nodiscard]] qreal naturalWidth() const { return m_naturalWidth; }
    // The baseline of each line.
    [[nodiscard]] QList<qreal> baselines() const;
    [[nodiscard]] const QList<QPolygonF> &bands() const { return m_bands; }
    // The text's line-break opportunities inside [from, to) of `text()` (as offsets after which a
    // line may end).
    [[nodiscard]] QList<int> breakOpportunities(int from, int to) const;
    [[nodiscard]] QTextLayout &layout() { return *m_layout; }
    // The ranges of `text()` that are marked.
    [[nodiscard]] const QList<std::pair<int, int>> &markedRanges() const { return m_markedRanges; }

private:
    QString m_text;
    QString m_plainText;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    QList<std::pair<int, int>> m_markedRanges;
    QList<QPolygonF> m_bands;
    std::unique_ptr<QTextLayout> m_layout;
};

// Text with some parts marked by the highlighter band, which lies behind the glyphs. `parts` is
// a list of {text, marked} maps; the item's implicit height follows its width.
class OnboardingMarkedText : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList parts READ parts WRITE setParts NOTIFY partsChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY styleChanged)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY styleChanged)
    Q_PROPERTY(vq::OnboardingMarker *marker READ marker WRITE setMarker NOTIFY styleChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY partsChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    Q_PROPERTY(int bandCount READ bandCount NOTIFY laidOut)

public:
    explicit OnboardingMarkedText(QQuickItem *parent = nullptr);

    [[nodiscard]] QVariantList parts() const { return m_parts; }
    void setParts(const QVariantList &parts);
    [[nodiscard]] QFont font() const { return m_font; }
    void setFont(const QFont &font);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);
    // Qt::AlignLeft (the default) or Qt::AlignHCenter.
    [[nodiscard]] int horizontalAlignment() const { return m_alignment; }
    void setHorizontalAlignment(int alignment);
    [[nodiscard]] OnboardingMarker *marker() const { return m_marker; }
    void setMarker(OnboardingMarker *marker);
    [[nodiscard]] QString plainText() const;
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] int bandCount() const;

    // The bands of the current layout, for tests.
    [[nodiscard]] QList<QPolygonF> bands() const;
    [[nodiscard]] QList<qreal> baselines() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void partsChanged();
    void styleChanged();
    void laidOut();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    [[nodiscard]] QList<OnboardingMarkedPart> markedParts() const;
    void relayout();

    QVariantList m_parts;
    QFont m_font;
    QColor m_color = OnboardingKit::ink();
    qreal m_lineHeight = 0;
    int m_alignment = Qt::AlignLeft;
    OnboardingMarker *m_marker = nullptr;
    std::unique_ptr<OnboardingMarkedLayout> m_layout;
};

} // namespace vq
