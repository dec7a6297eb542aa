#include "onboarding_kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kWordJoiner(0x2060);
constexpr QChar kZeroWidthSpace(0x200B);
// Wide enough for any line the kit lays out without a width.
constexpr qreal kUnboundedWidth = 100000;

qreal pixelSizeOf(const QFont &font)
{
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    return font.pointSizeF() * 4.0 / 3.0;
}

} // namespace

QString onboardingUnbreakable(const QString &text)
{
    QStringList pieces;
    for (const QString &piece : text.split(QLatin1Char('|'))) {
        QString joined;
        joined.reserve(piece.size() * 2);
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece.at(i);
            // Never between the two halves of a surrogate pair: that would break the character.
            if (i > 0 && !c.isLowSurrogate()) {
                joined.append(kWordJoiner);
            }
            joined.append(c == QLatin1Char(' ') ? kNoBreakSpace : c);
        }
        pieces.append(joined);
    }
    return pieces.join(kZeroWidthSpace);
}

bool onboardingTwoColumns(const QSizeF &windowSize)
{
    return windowSize.width() >= 980 && windowSize.height() >= 560;
}

OnboardingMarker::OnboardingMarker(QColor color, QColor textColor, int textWeight)
    : m_color(color)
    , m_textColor(textColor)
    , m_textWeight(textWeight)
{
}

OnboardingMarker *OnboardingMarker::onPaper()
{
    static OnboardingMarker *const marker = [] {
        QColor band = OnboardingKit::markerAccent();
        band.setAlphaF(0.42f);
        return new OnboardingMarker(band, OnboardingKit::ink(), 0);
    }();
    return marker;
}

OnboardingMarker *OnboardingMarker::onCard()
{
    static OnboardingMarker *const marker = [] {
        QColor band = OnboardingKit::markerAccent();
        band.setAlphaF(0.62f);
        return new OnboardingMarker(band, QColor(Qt::white), QFont::Bold);
    }();
    return marker;
}

OnboardingKit::OnboardingKit(QObject *parent)
    : QObject(parent)
{
}

qreal OnboardingKit::dialogWidth(qreal available)
{
    return std::clamp<qreal>(available, dialogMinWidth(), dialogMaxWidth());
}

OnboardingMarkedLayout::OnboardingMarkedLayout(const QList<OnboardingMarkedPart> &parts, const Style &style, qreal width)
{
    QList<QTextLayout::FormatRange> formats;
    for (const OnboardingMarkedPart &part : parts) {
        if (!part.marked) {
            // A text layout ends a line only at a line separator; a "\n" would be drawn as a space.
            m_text += QString(part.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
            m_plainText += part.text;
            continue;
        }
        const QString unbreakable = onboardingUnbreakable(part.text);
        const int start = int(m_text.size());
        m_text += unbreakable;
        m_plainText += QString(part.text).remove(QLatin1Char('|'));
        m_markedRanges.append({start, int(unbreakable.size())});
        if (style.markedWeight > 0 || style.markedColor.isValid()) {
            QTextCharFormat format;
            if (style.markedWeight > 0) {
                format.setFontWeight(style.markedWeight);
            }
            if (style.markedColor.isValid()) {
                format.setForeground(style.markedColor);
            }
            formats.append({start, int(unbreakable.size()), format});
        }
    }

    m_layout = std::make_unique<QTextLayout>(m_text, style.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(style.alignment);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    const qreal lineWidth = width > 0 ? width : kUnboundedWidth;
    const qreal fontSize = pixelSizeOf(style.font);
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(lineWidth);
        const qreal box = style.lineHeight > 0 ? fontSize * style.lineHeight : line.height();
        // The glyphs sit in the middle of a line box taller or shorter than the font's own.
        line.setPosition(QPointF(0, y + (box - line.height()) / 2));
        y += box;
        m_naturalWidth = std::max(m_naturalWidth, line.naturalTextWidth());
    }
    m_layout->endLayout();
    m_height = y;

    // One band per line box of each marked run, on that line's baseline; it reaches 3 px beyond
    // the words on each side, leans right by 0.12 F at its top and falls 1 px from left to right.
    const qreal lean = 0.12 * fontSize;
    for (const auto &[start, length] : m_markedRanges) {
        const int end = start + length;
        for (int i = 0; i < m_layout->lineCount(); ++i) {
            const QTextLine line = m_layout->lineAt(i);
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) {
                continue;
            }
            const qreal x1 = line.cursorToX(from);
            const qreal x2 = line.cursorToX(to);
            const qreal left = std::min(x1, x2);
            const qreal right = std::max(x1, x2);
            if (right - left <= 0) {
                continue;
            }
            const qreal baseline = line.y() + line.ascent();
            const qreal top = baseline - 0.4 * fontSize;
            m_bands.append(QPolygonF({QPointF(left - 3 + lean, top), QPointF(right + 3 + lean, top + 1),
                                      QPointF(right + 3, baseline + lean), QPointF(left - 3, baseline + lean - 1)}));
        }
    }
}

int OnboardingMarkedLayout::lineCount() const
{
    return m_layout->lineCount();
}

QList<qreal> OnboardingMarkedLayout::baselines() const
{
    QList<qreal> out;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        out.append(line.y() + line.ascent());
    }
    return out;
}

QList<int> OnboardingMarkedLayout::breakOpportunities(int from, int to) const
{
    QList<int> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, m_text);
    for (int position = from + 1; position < to; ++position) {
        finder.setPosition(position);
        if (finder.isAtBoundary()) {
            out.append(position);
        }
    }
    return out;
}

OnboardingMarkedText::OnboardingMarkedText(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_marker(OnboardingMarker::onPaper())
{
    setAntialiasing(true);
    relayout();
}

void OnboardingMarkedText::setParts(const QVariantList &parts)
{
    if (m_parts == parts) {
        return;
    }
    m_parts = parts;
    relayout();
    Q_EMIT partsChanged();
}

void OnboardingMarkedText::setFont(const QFont &font)
{
    if (m_font == font) {
        return;
    }
    m_font = font;
    relayout();
    Q_EMIT styleChanged();
}

void OnboardingMarkedText::setColor(const QColor &color)
{
    if (m_color == color) {
        return;
    }
    m_color = color;
    update();
    Q_EMIT styleChanged();
}

void OnboardingMarkedText::setLineHeight(qreal lineHeight)
{
    if (qFuzzyCompare(m_lineHeight, lineHeight)) {
        return;
    }
    m_lineHeight = lineHeight;
    relayout();
    Q_EMIT styleChanged();
}

void OnboardingMarkedText::setHorizontalAlignment(int alignment)
{
    if (m_alignment == alignment) {
        return;
    }
    m_alignment = alignment;
    relayout();
    Q_EMIT styleChanged();
}

void OnboardingMarkedText::setMarker(OnboardingMarker *marker)
{
    if (!marker) {
        marker = OnboardingMarker::onPaper();
    }
    if (m_marker == marker) {
        return;
    }
    m_marker = marker;
    relayout();
    Q_EMIT styleChanged();
}

QString OnboardingMarkedText::plainText() const
{
    return m_layout ? m_layout->plainText() : QString();
}

int OnboardingMarkedText::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

int OnboardingMarkedText::bandCount() const
{
    return m_layout ? int(m_layout->bands().size()) : 0;
}

QList<QPolygonF> OnboardingMarkedText::bands() const
{
    return m_layout ? m_layout->bands() : QList<QPolygonF>();
}

QList<qreal> OnboardingMarkedText::baselines() const
{
    return m_layout ? m_layout->baselines() : QList<qreal>();
}

QList<OnboardingMarkedPart> OnboardingMarkedText::markedParts() const
{
    QList<OnboardingMarkedPart> out;
    for (const QVariant &entry : m_parts) {
        if (entry.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = entry.toMap();
            out.append({map.value(QStringLiteral("text")).toString(), map.value(QStringLiteral("marked")).toBool()});
        } else {
            const QVariantList pair = entry.toList();
            if (!pair.isEmpty()) {
                out.append({pair.at(0).toString(), pair.size() > 1 && pair.at(1).toBool()});
            }
        }
    }
    return out;
}

void OnboardingMarkedText::relayout()
{
    OnboardingMarkedLayout::Style style;
    style.font = m_font;
    style.lineHeight = m_lineHeight;
    style.markedWeight = m_marker->textWeight();
    style.markedColor = m_marker->textColor();
    style.alignment = Qt::Alignment(m_alignment);
    const QList<OnboardingMarkedPart> parts = markedParts();
    setImplicitWidth(std::ceil(OnboardingMarkedLayout(parts, style, 0).naturalWidth()));
    m_layout = std::make_unique<OnboardingMarkedLayout>(parts, style, width() > 0 ? width() : implicitWidth());
    setImplicitHeight(std::ceil(m_layout->height()));
    update();
    Q_EMIT laidOut();
}

void OnboardingMarkedText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width())) {
        relayout();
    }
}

void OnboardingMarkedText::paint(QPainter *painter)
{
    if (!m_layout) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_marker->color());
    for (const QPolygonF &band : m_layout->bands()) {
        painter->drawPolygon(band);
    }
    painter->setPen(m_color);
    m_layout->layout().draw(painter, QPointF(0, 0));
}

} // namespace vq
