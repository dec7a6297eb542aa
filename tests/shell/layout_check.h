#pragma once

// Whether a window is drawn whole: the rules a laid-out page of the application keeps, checked over
// everything the window shows at one moment (its pages, its open popups), through the public
// properties of Qt Quick's items alone.
//
// - Texts do not cover each other: two visible texts' painted boxes overlap by no more than a
//   sliver. A text that is drawn over another on purpose says so with a property
//   `overlapsOnPurpose: true` (on either of the two).
// - Nothing a person reads or reaches lies outside the window: every visible control, text and item
//   that Tab reaches lies inside the window, or inside the content of the scroll views around it
//   (a scroll view brings such an item into its view, so the view itself must lie inside the
//   window). What a clipping item cuts away is not shown, so it is not judged.
// - A text shows all it holds: it is not elided short of its own line limit; a line limit (or a
//   single line) that cuts it short is kept only where the design gives the text that limit
//   (intendedLineLimits() lists them), and only where it has no room left: a chip capped at a
//   width of its own is not cut while the row it stands in leaves room for more of it beside it;
//   neither its own box (a text field's aside: it scrolls its line to the cursor) nor a clipping
//   item around it cuts its lines off.
// - Whatever holds something to read has room for it: a shown text, or a control with a text or
//   something drawn in it, is not of zero or negative width or height (its content would be drawn
//   over its neighbours, and a screen reader finds no place for it).
// - An open popup (a menu, a dialog, a sheet) lies inside the window, and what it shows inside its
//   own box. What floats over the page on its own (a toast, a notification card, saying so with
//   `overlaysPage: true`) keeps to the window only: it may hang out of a popup of no area that lets
//   taps through to the page beneath it.
// - A notice that floats over what lies beneath it (what a screen reader announces, an item whose
//   accessible role is a notification or an alert message, in a popup that is not modal or over
//   the page: a toast, a top card, a snack bar) shows whole inside the window and can be read over
//   whatever lies beneath it: each of its texts stands out from what is painted under it (its own
//   background, or the page and the dims of the dialogs when it brings none) and from what is
//   painted over it, by at least 3:1 (kNoticeContrast). It is seen apart from what it lies on: on
//   one side at least its edge (its border, or its fill) stands out from what is seen beyond it by
//   3:1, or it casts a shadow there; a notice whose edge melts into a page as light as itself reads
//   as part of the page, drawn over what it covers (a logo, a card's edge).
// - A text is not cut at its own line break: a line limit (even one the design gives) that drops
//   the lines after a line break the text holds, while its box is wide enough for the lines it
//   keeps, cuts what the box could show (a chip that could show its one line whole and more).
// - A popup a person acts in is modal: an open popup that holds a control (a dialog, a sheet, a
//   menu, a picker), other than a tooltip, a combo box's own list (its combo box opens and closes
//   it) or a layer of no area that lets taps through (the messages over the page), is modal, so
//   that neither a tap nor a key reaches the page behind it; and, while a screen reader is on
//   (judgeScreenReader()), nothing behind the topmost modal popup reads actionable to it
//   (enabled, with a press, a toggle or a step).
// - Everything is drawn in the application's own style: nothing shown comes from a Qt Quick
//   Controls style (a `Menu` or `ScrollBar` of QtQuick.Controls draws Qt's default look, a white
//   box in place of the theme's card).
//
// Each finding names the rule, the item (its type, object name and text, and the nearest named item
// around it) and the geometry, so that a developer can act on it.
#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlEngine>
#include <QGlyphRun>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>

namespace vq::test::layout {

// Geometry closer than this (logical pixels) counts as touching: layouts round to whole pixels
// and text boxes to the font's metrics.
inline constexpr qreal kSliver = 1.0;

// The least contrast between a notice's text and what is painted under it: the ratio of their
// relative luminances (WCAG's), 3:1 being the least it allows any text (large text; a notice is
// read at a glance).
inline constexpr double kNoticeContrast = 3.0;

// A notice's shadow is seen where what it paints just beyond its edge differs from what lies
// there without it by at least this ratio (the top card's 8 % black over white is 1.19:1).
inline constexpr double kNoticeShadowContrast = 1.1;

// The type of an item as its QML file or C++ class names it ("AppButton", "Text").
inline QString typeName(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    static const QRegularExpression qmlSuffix(QStringLiteral("_QML(TYPE)?_[0-9]+$"));
    name.remove(qmlSuffix);
    if (name.startsWith(QLatin1String("QQuick"))) {
        name = name.mid(6);
    }
    return name;
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

// The text an item shows or names, on one line.
inline QString shownText(const QQuickItem *item)
{
    const QVariant text = item->property("text");
    return text.typeId() == QMetaType::QString ? text.toString().simplified() : QString();
}

inline QString describe(const QQuickItem *item)
{
    QString out = typeName(item);
    if (!item->objectName().isEmpty()) {
        out += QStringLiteral(" #") + item->objectName();
    }
    const QString text = shownText(item);
    if (!text.isEmpty()) {
        out += QStringLiteral(" \"") + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text) + u'"';
    }
    if (item->objectName().isEmpty()) {
        for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
            if (!above->objectName().isEmpty()) {
                out += QStringLiteral(" in #") + above->objectName();
                break;
            }
        }
    }
    return out;
}

inline QString geometry(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3×%4)")
        .arg(std::round(r.x()))
        .arg(std::round(r.y()))
        .arg(std::round(r.width()))
        .arg(std::round(r.height()));
}

inline bool isFlickable(const QQuickItem *item) { return item->inherits("QQuickFlickable"); }

// The item a Flickable scrolls (its children's parent), or null for any other item.
inline QQuickItem *scrolledContent(const QQuickItem *flickable)
{
    return isFlickable(flickable) ? flickable->property("contentItem").value<QQuickItem *>() : nullptr;
}

// The content a Flickable can scroll to, in its content item's coordinates.
inline QRectF scrollableContent(const QQuickItem *flickable)
{
    const auto real = [flickable](const char *name) { return flickable->property(name).toReal(); };
    const qreal left = real("originX") - real("leftMargin");
    const qreal top = real("originY") - real("topMargin");
    return {left, top, std::max(real("contentWidth"), flickable->width() - real("leftMargin") - real("rightMargin")) + real("leftMargin") + real("rightMargin"),
            std::max(real("contentHeight"), flickable->height() - real("topMargin") - real("bottomMargin")) + real("topMargin") + real("bottomMargin")};
}

// Moves `r` into `bounds` as scrolling brings an item into a view: a rectangle larger than the
// view keeps its start at the view's start.
inline QRectF scrolledInto(QRectF r, const QRectF &bounds)
{
    if (r.width() >= bounds.width() || r.left() < bounds.left()) {
        r.moveLeft(bounds.left());
    } else if (r.right() > bounds.right()) {
        r.moveRight(bounds.right());
    }
    if (r.height() >= bounds.height() || r.top() < bounds.top()) {
        r.moveTop(bounds.top());
    } else if (r.bottom() > bounds.bottom()) {
        r.moveBottom(bounds.bottom());
    }
    return r.intersected(bounds);
}

inline bool within(const QRectF &inner, const QRectF &outer)
{
    return inner.left() >= outer.left() - kSliver && inner.top() >= outer.top() - kSliver && inner.right() <= outer.right() + kSliver
           && inner.bottom() <= outer.bottom() + kSliver;
}

// The ink of a text's glyphs as laid out on one line in `font`, the fonts it falls back to
// included, relative to the line's start on its baseline.
inline QRectF inkOnBaseline(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    layout.endLayout();
    QRectF ink;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = raw.boundingRect(glyphs.at(i)).translated(positions.at(i));
            if (!glyph.isEmpty()) {
                ink = ink.united(glyph);
            }
        }
    }
    return ink.translated(0, -line.ascent());
}

// The part of an item's box that its painting covers, in the item's coordinates: for a text the
// box of its lines from the top of its highest glyph (a line box holds the font's whole ascent,
// so a large decorative glyph, a quote mark, leaves most of its box empty), and on one line the
// ink of its glyphs; for any other item its own rectangle. `ownClip`: a text that clips paints
// nothing outside its own box (false: the box its lines need, whatever it clips).
inline QRectF paintedBox(const QQuickItem *item, bool ownClip = true)
{
    const QRectF own(0, 0, item->width(), item->height());
    if (!isText(item)) {
        return own;
    }
    QRectF box = item->boundingRect();
    const QString text = item->property("text").toString();
    const bool plain = item->property("textFormat").toInt() == Qt::PlainText
                       || (item->property("textFormat").toInt() == Qt::AutoText && !Qt::mightBeRichText(text));
    if (item->inherits("QQuickText") && plain && item->property("fontSizeMode").toInt() == 0 && !box.isEmpty()) {
        const QRectF ink = inkOnBaseline(text, item->property("font").value<QFont>());
        if (!ink.isEmpty()) {
            const qreal top = std::max(box.top(), item->baselineOffset() + ink.top());
            if (item->property("lineCount").toInt() == 1 && !text.contains(u'\n')) {
                // An elided text paints no further than its box.
                box = QRectF(QPointF(box.left() + std::max<qreal>(0, ink.left()), top),
                             QPointF(std::min(box.right(), box.left() + ink.right()), std::min(box.bottom(), item->baselineOffset() + ink.bottom())));
            } else {
                box.setTop(std::min(top, box.bottom()));
            }
        }
    }
    if (ownClip && item->clip()) {
        box = box.intersected(own);
    }
    return box;
}

// The QML file an item or popup was declared in ("ScreenHeader.qml"); empty for one made in C++.
inline QUrl declaredIn(const QObject *object)
{
    const QQmlContext *context = qmlContext(object);
    return context ? context->baseUrl() : QUrl();
}

// Whether an item was declared by a Qt Quick Controls style (Basic, Fusion, Material …): Qt's own
// look, not the application's. The templates (QtQuick.Templates) draw nothing of their own.
inline bool fromControlsStyle(const QObject *object)
{
    return declaredIn(object).path().contains(QLatin1String("/qt-project.org/imports/QtQuick/Controls/"));
}

// A text whose lines are limited where the design gives it that limit: the file that declares it,
// its object name (empty: any text of that file), the lines it keeps (1 for a text that does not
// wrap) and what it is.
struct IntendedLineLimit {
    QString file;
    QString objectName;
    int lines;
    QString what;
};

// The texts that may be cut short, each at the limit the design gives it. Anywhere else a text
// whose content needs more lines than it shows is a fault.
inline const QList<IntendedLineLimit> &intendedLineLimits()
{
    static const QList<IntendedLineLimit> limits{
        {QStringLiteral("ResumeAnalysisStatusAction.qml"), QStringLiteral("resumeAnalysisStatusActionStatus"), 1,
         QStringLiteral("an analysis badge's status: one line, cut with an ellipsis")},
        {QStringLiteral("ResumeAnalysisStatusAction.qml"), QStringLiteral("resumeAnalysisStatusActionLabel"), 1,
         QStringLiteral("an analysis badge's action: one line, cut with an ellipsis")},
        {QStringLiteral("KnowledgeBaseEntryRow.qml"), QString(), 2,
         QStringLiteral("a knowledge-base entry's question, and its answer's preview on compact layouts: two lines at most")},
        {QStringLiteral("KnowledgeBaseEntryRow.qml"), QString(), 1,
         QStringLiteral("a knowledge-base entry's answer preview beside the sidebar: one line")},
        {QStringLiteral("ResumePill.qml"), QString(), 1,
         QStringLiteral("a resume's meta chip: one line up to its maximum width, cut with an ellipsis")},
        {QStringLiteral("WorkspaceTabButton.qml"), QString(), 1, QStringLiteral("a resume detail's tab: one line, centred, cut with an ellipsis")},
        {QStringLiteral("MockInterviewTopBar.qml"), QStringLiteral("mock-interview-live-title"), 1,
         QStringLiteral("the live mock interview's title in its top bar: one line, cut with an ellipsis")},
        {QStringLiteral("MockCreatePicker.qml"), QStringLiteral("mock-create-picker-value"), 1,
         QStringLiteral("the chosen resume analysis's title in the plan form: one line, cut with an ellipsis")},
        {QStringLiteral("MockCreatePicker.qml"), QStringLiteral("mock-create-picker-option"), 1,
         QStringLiteral("a resume analysis's title among the plan form's choices: one line, cut with an ellipsis")},
        {QStringLiteral("CopilotDesktopQuestionColumn.qml"), QStringLiteral("desktop-question-asking-text"), 1,
         QStringLiteral("what the interviewer is asking, under the question list: one line, cut with an ellipsis")},
        {QStringLiteral("AdaptiveAppDialog.qml"), QStringLiteral("dialog-title"), 1,
         QStringLiteral("a dialog's title in its header: one line, cut with an ellipsis")},
        {QStringLiteral("VoiceCard.qml"), QString(), 3,
         QStringLiteral("a testimonial's quote on the wide landing page: at most three lines, cut with an ellipsis")},
        {QStringLiteral("AuthTextField.qml"), QStringLiteral("field-hint"), 1,
         QStringLiteral("a sign-in field's hint: the one line of its field, cut with an ellipsis")},
        {QStringLiteral("TrailingValue.qml"), QString(), 1,
         QStringLiteral("a settings row's value: one line in the room its row leaves beside the title, cut in the middle")},
    };
    return limits;
}

// The lines a text keeps at most: its line limit, or one when it does not wrap.
inline int lineLimitOf(const QQuickItem *text)
{
    const int limit = text->property("maximumLineCount").toInt();
    return text->property("wrapMode").toInt() == 0 ? 1 : limit;
}

// The entry of `intendedLineLimits()` or `more` that keeps `text` at its limit; null when none does.
inline const IntendedLineLimit *intendedLimitOf(const QQuickItem *text, const QList<IntendedLineLimit> &more = {})
{
    const QString file = declaredIn(text).fileName();
    const int lines = lineLimitOf(text);
    const auto matches = [&](const IntendedLineLimit &limit) {
        return limit.file == file && limit.lines == lines && (limit.objectName.isEmpty() || limit.objectName == text->objectName());
    };
    for (const QList<IntendedLineLimit> *list : {&intendedLineLimits(), &more}) {
        const auto found = std::find_if(list->begin(), list->end(), matches);
        if (found != list->end()) {
            return &*found;
        }
    }
    return nullptr;
}

// A text cut at its line limit widens into free room beside it before it is cut: at least this
// much more of it (or all of it, when less is missing) fitting there is a fault.
inline constexpr qreal kRoomWorthShowing = 32.0;

// The room beside a text that its line limit cuts short. `box`: the outermost item around the
// text that takes the width of what it holds (a chip around its label, up to the chip's own
// maximum); `layout`: the item that places that box (a row of chips); `free`: the width free to
// the right of the box in the layout, up to the next item shown beside it or the layout's end;
// `missing`: how much wider the text's one line is than its box. `free` is 0 when the text's
// width is its place's (nothing around it is sized by it, or it fills what is around it).
struct Room {
    const QQuickItem *box = nullptr;
    const QQuickItem *layout = nullptr;
    qreal free = 0;
    qreal missing = 0;
};

inline Room roomBeside(const QQuickItem *text)
{
    Room room;
    room.box = text;
    room.layout = text->parentItem();
    room.missing = std::max<qreal>(0, text->implicitWidth() - text->width());
    const auto sizedByContent = [](const QQuickItem *item) {
        return item->implicitWidth() > 0 && std::abs(item->width() - item->implicitWidth()) <= kSliver;
    };
    // An item as wide as the one around it takes its width from there (a text filling its column),
    // or gives it its own: either way its place ends where that item does.
    const auto fills = [](const QQuickItem *item, const QQuickItem *around) { return std::abs(item->width() - around->width()) <= kSliver; };
    while (room.layout && room.layout->parentItem() && sizedByContent(room.layout) && !fills(room.box, room.layout)) {
        room.box = room.layout;
        room.layout = room.layout->parentItem();
    }
    if (!room.layout || room.box == text || fills(room.box, room.layout)) {
        room.box = text;
        return room;
    }
    const QRectF own = room.box->mapRectToItem(room.layout, QRectF(0, 0, room.box->width(), room.box->height()));
    qreal end = room.layout->width();
    const QList<QQuickItem *> siblings = room.layout->childItems();
    for (const QQuickItem *sibling : siblings) {
        if (sibling == room.box || !sibling->isVisible() || sibling->opacity() <= 0.0 || sibling->width() <= 0 || sibling->height() <= 0) {
            continue;
        }
        const QRectF other = sibling->mapRectToItem(room.layout, QRectF(0, 0, sibling->width(), sibling->height()));
        if (other.right() > own.right() + kSliver && other.top() < own.bottom() - kSliver && other.bottom() > own.top() + kSliver) {
            end = std::min(end, std::max(own.right(), other.left()));
        }
    }
    room.free = std::max<qreal>(0, end - own.right());
    return room;
}

// Whether an item floats over the page on its own (a toast, a notification card): it says so with a
// property `overlaysPage: true`. Its texts are a layer of their own, it is judged against the
// window, not against a popup that holds it, and it is no content of the items around it.
inline bool floatsOverPage(const QQuickItem *item)
{
    return item->property("overlaysPage").toBool();
}

// Whether an item holds something to read or see: a text, or a shown text or picture inside it
// (what floats over the page on its own aside).
inline bool holdsContent(const QQuickItem *item, int depth = 0)
{
    if (!shownText(item).isEmpty()) {
        return true;
    }
    // A picture with a source, loaded or on its way (Image.Ready, Image.Loading).
    const int imageStatus = item->property("status").toInt();
    if (depth > 0 && item->inherits("QQuickImageBase") && !item->property("source").toUrl().isEmpty() && (imageStatus == 1 || imageStatus == 2)) {
        return true;
    }
    if (depth >= 6) {
        return false;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [depth](const QQuickItem *child) {
        return child->isVisible() && child->opacity() > 0.0 && !floatsOverPage(child) && holdsContent(child, depth + 1);
    });
}

// The accessible role an item gives itself in QML (its attached `Accessible.role`); NoRole when
// it gives none.
inline QAccessible::Role attachedRole(const QQuickItem *item)
{
    const QObjectList children = item->children();
    for (const QObject *child : children) {
        if (child->inherits("QQuickAccessibleAttached")) {
            return QAccessible::Role(child->property("role").toInt());
        }
    }
    return QAccessible::NoRole;
}

// Whether an item is a notice: a screen reader announces it (a toast, a top card, a snack bar).
inline bool isNotice(const QQuickItem *item)
{
    const QAccessible::Role role = attachedRole(item);
    return role == QAccessible::Notification || role == QAccessible::AlertMessage;
}

// The relative luminance of a colour (WCAG 2), from its sRGB components.
inline double luminanceOf(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The contrast ratio of two opaque colours, from 1 (alike) to 21 (black on white).
inline double contrastOf(const QColor &a, const QColor &b)
{
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` painted with `alpha` (0 to 1) on the opaque `under`, as a scene graph blends them.
inline QColor blended(const QColor &under, const QColor &over, double alpha)
{
    const auto mix = [alpha](double u, double o) { return u + (o - u) * alpha; };
    return QColor::fromRgbF(float(mix(under.redF(), over.redF())), float(mix(under.greenF(), over.greenF())),
                            float(mix(under.blueF(), over.blueF())));
}

// What a text of the window is read against, from the rectangles of the scene that cover its
// glyphs' box whole, blended in the order the scene graph paints them: `under`, the colour seen
// around the glyphs; `text`, the colour the glyphs are seen in (a dim painted over the text covers
// both). `known` is false when something else covers that box (a picture, an effect): its colours
// are not the scene's to tell.
struct Backdrop {
    QColor under;
    QColor text;
    bool known = true;
};

// What the scene paints over `area`, in the order the scene graph paints it (see Backdrop). With
// `text`, also the colour its glyphs are seen in. With `until`, the painting ends at that item:
// before it (`throughUntil` false: what lies beneath it), or after it and what it holds. Where
// `area` lies in a rectangle's border alone, the border's colour is what is seen there.
inline Backdrop paintedOver(const QQuickWindow &window, const QRectF &area, const QQuickItem *text, const QQuickItem *until = nullptr,
                            bool throughUntil = false)
{
    // Colours blend by their red, green and blue alone: what they are seen as is opaque.
    Backdrop backdrop;
    backdrop.under = window.color().isValid() ? window.color() : QColor(Qt::white);
    const QColor ink = text ? text->property("color").value<QColor>() : QColor();
    bool painted = false;
    bool stopped = false;
    // `clip`: what the clipping items around `item` leave of the scene.
    const std::function<void(const QQuickItem *, double, const QRectF &)> visit = [&](const QQuickItem *item, double opacity, const QRectF &clip) {
        if (stopped || !item->isVisible() || item->opacity() <= 0.0) {
            return;
        }
        if (item == until && !throughUntil) {
            stopped = true;
            return;
        }
        opacity *= item->opacity();
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF inside = item->clip() ? clip.intersected(own) : clip;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        // Children of negative z are painted under their parent.
        for (const QQuickItem *child : std::as_const(children)) {
            if (child->z() < 0) {
                visit(child, opacity, inside);
            }
        }
        if (text && item == text) {
            painted = true;
            backdrop.text = blended(backdrop.under, ink, ink.alphaF() * opacity);
        } else if (within(area, own.intersected(clip))) {
            if (item->inherits("QQuickRectangle") && !item->property("gradient").value<QObject *>()) {
                QColor fill = item->property("color").value<QColor>();
                if (const QObject *border = item->property("border").value<QObject *>()) {
                    const qreal width = border->property("width").toReal();
                    const QColor colour = border->property("color").value<QColor>();
                    // A border never set reads as a 1-pixel black pen that Qt Quick does not draw:
                    // exactly that is taken for none.
                    const bool set = width != 1.0 || colour != QColor(Qt::black);
                    if (set && width >= 0.5 && !own.adjusted(width, width, -width, -width).intersects(area)) {
                        fill = colour;
                    }
                }
                const double alpha = fill.alphaF() * opacity;
                backdrop.under = blended(backdrop.under, fill, alpha);
                // Painted over the text: it covers the glyphs as much as what lies under them.
                if (painted) {
                    backdrop.text = blended(backdrop.text, fill, alpha);
                }
            } else if (item->inherits("QQuickImage") || item->inherits("QQuickShaderEffect") || item->inherits("QQuickShaderEffectSource")
                       || item->inherits("QQuickCanvasItem")) {
                backdrop.known = false;
            }
        }
        for (const QQuickItem *child : std::as_const(children)) {
            if (child->z() >= 0) {
                visit(child, opacity, inside);
            }
        }
        if (item == until) {
            stopped = true;
        }
    };
    visit(window.contentItem(), 1.0, QRectF(-1e7, -1e7, 2e7, 2e7));
    return backdrop;
}

inline Backdrop backdropOf(const QQuickWindow &window, const QQuickItem *text, const QRectF &glyphs)
{
    Backdrop backdrop = paintedOver(window, glyphs, text);
    backdrop.known = backdrop.known && backdrop.text.isValid();
    return backdrop;
}

// The lines of a text as it holds them, at its hard line breaks.
inline QStringList hardLinesOf(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"));
    return text.split(breaks);
}

// The notice an item belongs to (itself, or the nearest notice around it) when that notice floats
// over what lies beneath it: in a popup that is not modal (a toast's, a card's layer, a snack bar)
// or in an item that floats over the page. Null for anything else, an alert inside a page or a
// dialog among them (the page or the dialog is its background).
inline const QQuickItem *floatingNoticeOf(const QQuickItem *item)
{
    const QQuickItem *notice = nullptr;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!notice && isNotice(at)) {
            notice = at;
        }
        // A notice that scrolls with a view's content (a report's notice in a dialog page) is
        // part of that content, read where it is scrolled to: it floats over nothing.
        if (notice && at->inherits("QQuickFlickable")) {
            return nullptr;
        }
        if (at->inherits("QQuickPopupItem")) {
            const QObject *popup = at->parent();
            return popup && !popup->property("modal").toBool() ? notice : nullptr;
        }
        if (floatsOverPage(at)) {
            return notice;
        }
    }
    return nullptr;
}

// Whether a text that its line limit cuts short is cut at a line break it holds while its box is
// wide enough for each of the lines it keeps: what is cut is not what the box has no room for.
inline bool cutAtItsLineBreak(const QQuickItem *text)
{
    const QString content = text->property("text").toString();
    const int format = text->property("textFormat").toInt();
    if (format == Qt::RichText || format == Qt::MarkdownText || (format == Qt::AutoText && Qt::mightBeRichText(content))) {
        return false;
    }
    const QStringList lines = hardLinesOf(content);
    const int limit = lineLimitOf(text);
    if (lines.size() <= limit || limit < 1) {
        return false;
    }
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    for (int i = 0; i < limit; ++i) {
        if (metrics.horizontalAdvance(lines.at(i)) > text->width() + kSliver) {
            return false;
        }
    }
    return true;
}

// The scroll views around an item, innermost first.
inline QList<const QQuickItem *> scrollViewsAround(const QQuickItem *item)
{
    QList<const QQuickItem *> views;
    for (const QQuickItem *at = item; at->parentItem(); at = at->parentItem()) {
        const QQuickItem *view = at->parentItem()->parentItem();
        if (view && scrolledContent(view) == at->parentItem()) {
            views.append(view);
        }
    }
    return views;
}

// Whether scrolling `view` moves `moving` (in the scene, as it lies now) clear of `fixed`.
inline bool scrollsClear(const QQuickItem *view, const QRectF &moving, const QRectF &fixed)
{
    const auto real = [view](const char *name) { return view->property(name).toReal(); };
    const auto clear = [](qreal start, qreal end, qreal fixedStart, qreal fixedEnd, qreal least, qreal most, qreal now) {
        // Scrolled to its end the item moves back by (most - now); to its start, forward by (now - least).
        return end - (most - now) <= fixedStart + kSliver || start + (now - least) >= fixedEnd - kSliver;
    };
    const qreal top = real("originY") - real("topMargin");
    const qreal bottom = std::max(top, real("originY") + real("contentHeight") + real("bottomMargin") - view->height());
    const qreal left = real("originX") - real("leftMargin");
    const qreal right = std::max(left, real("originX") + real("contentWidth") + real("rightMargin") - view->width());
    return clear(moving.top(), moving.bottom(), fixed.top(), fixed.bottom(), top, bottom, real("contentY"))
           || clear(moving.left(), moving.right(), fixed.left(), fixed.right(), left, right, real("contentX"));
}

// Whether a person acts on an item: a button, a check box, a tab, a row, a slider, a field, a
// combo box, or any item Tab stops at.
inline bool actsOn(const QQuickItem *item)
{
    for (const char *kind : {"QQuickAbstractButton", "QQuickSlider", "QQuickRangeSlider", "QQuickComboBox", "QQuickSpinBox", "QQuickDial"}) {
        if (item->inherits(kind)) {
            return true;
        }
    }
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        return !item->property("readOnly").toBool();
    }
    return item->activeFocusOnTab();
}

// Whether something shown under `item` (itself aside) is a control a person acts on.
inline bool holdsControl(const QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem *child) {
        return child->isVisible() && child->opacity() > 0.0 && child->isEnabled() && (actsOn(child) || holdsControl(child));
    });
}

// Whether a screen reader can act on `item` now: its node reads enabled and offers a press, a
// toggle or a step.
inline bool readerActsOn(QQuickItem *item)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
    if (!node || !node->isValid() || node->state().invisible || node->state().disabled) {
        return false;
    }
    const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
    return actions.contains(QAccessibleActionInterface::pressAction()) || actions.contains(QAccessibleActionInterface::toggleAction())
           || actions.contains(QAccessibleActionInterface::increaseAction());
}

// The items of the popups open over the window, in the order they are drawn (the lowest first).
inline QList<QQuickItem *> openPopupItems(const QQuickWindow &window)
{
    QList<QQuickItem *> open;
    const QList<QQuickItem *> layers = window.contentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        QList<QQuickItem *> items = layer->childItems();
        std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *item : std::as_const(items)) {
            if (item->inherits("QQuickPopupItem") && item->isVisible() && item->opacity() > 0.0 && item->parent()) {
                open.append(item);
            }
        }
    }
    return open;
}

// How the findings name a popup: its object name, or its type.
inline QString popupName(const QQuickItem *popupItem)
{
    const QObject *popup = popupItem->parent();
    if (!popup) {
        return typeName(popupItem);
    }
    return popup->objectName().isEmpty() ? typeName(popup) : popup->objectName();
}

struct Finding {
    QString rule;
    QString item;
    QString detail;

    [[nodiscard]] QString line() const { return rule + QStringLiteral(": ") + item + QStringLiteral(" — ") + detail; }
};

class WindowCheck
{
public:
    explicit WindowCheck(QQuickWindow &window)
        : m_window(window)
        , m_windowRect(0, 0, window.width(), window.height())
    {
    }

    // A screen reader is on (QAccessible::setActive(true); the offscreen platform reports none
    // active): what it can act on behind a modal popup is judged too.
    void judgeScreenReader(bool on) { m_screenReader = on; }

    // Texts kept at a line limit beyond those of intendedLineLimits() (a test's own scenes).
    void alsoIntended(QList<IntendedLineLimit> limits) { m_alsoIntended = std::move(limits); }

    // Every rule over what the window shows now.
    QList<Finding> run()
    {
        m_findings.clear();
        m_texts.clear();
        walk(m_window.contentItem(), unclipped(), nullptr, false);
        checkOverlaps();
        checkModality();
        return m_findings;
    }

private:
    struct ShownText {
        QQuickItem *item;
        QRectF content; // in the scene: what of it shows once its scroll views are scrolled to it
        QList<const QQuickItem *> views; // the scroll views around it, innermost first
        const QQuickItem *layer;
    };

    // Everything shows in the scene, short of what clips it.
    static QRectF unclipped() { return {-1e7, -1e7, 2e7, 2e7}; }

    // `content`: what the clipping items around this item leave of the scene, inside the innermost
    // scroll view around it (whose own clip, and what clips it, scrolling gets past). `layer`: the
    // popup or dialog page it belongs to (null: the pages). `reported`: an ancestor already lies
    // outside the window (its contents are not listed again).
    void walk(QQuickItem *item, QRectF content, const QQuickItem *layer, bool reported)
    {
        if (!item->isVisible()) {
            return;
        }
        // Reported once, at the outermost item of the style's (what it holds is the style's too),
        // even while it is transparent: a style's scroll bar shows only while its view moves. A
        // popup's own item draws nothing: what the popup holds is judged.
        if (fromControlsStyle(item) && !item->inherits("QQuickPopupItem")) {
            add(QStringLiteral("drawn in Qt's default style"), item, QStringLiteral("declared in ") + declaredIn(item).toString());
            return;
        }
        // The attached ToolTip shows the style's own tooltip (only while hovered: it is judged by
        // what declares it).
        const QObjectList attached = item->children();
        for (const QObject *child : attached) {
            if (child->inherits("QQuickToolTipAttached") && !child->property("text").toString().isEmpty()) {
                add(QStringLiteral("drawn in Qt's default style"), item,
                    QStringLiteral("its tooltip \"%1\" is the style's attached ToolTip").arg(child->property("text").toString()));
            }
        }
        if (item->opacity() <= 0.0) {
            return;
        }
        if (item->inherits("QQuickPopupItem") || floatsOverPage(item)) {
            layer = item;
        }
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->inherits("QQuickPopupItem") && !reported && !within(own, m_windowRect)) {
            add(QStringLiteral("popup beyond the window"), item, QStringLiteral("at ") + geometry(own) + QStringLiteral(" in a window of ") + size());
            reported = true;
        }
        if (!isText(item) && floatingNoticeOf(item) == item && !reported && !own.isEmpty()) {
            if (!within(own, m_windowRect)) {
                add(QStringLiteral("notice beyond the window"), item, QStringLiteral("at ") + geometry(own) + QStringLiteral(" in a window of ") + size());
                reported = true;
            } else {
                checkNoticeSetApart(item, own);
            }
        }
        const bool control = item->inherits("QQuickControl") || item->activeFocusOnTab();
        if ((isText(item) || control) && (item->width() <= 0 || item->height() <= 0) && content.contains(own.topLeft())
            && (isText(item) ? !shownText(item).isEmpty() : holdsContent(item))) {
            add(QStringLiteral("no room for its content"), item,
                QStringLiteral("%1 × %2 at ").arg(std::round(item->width())).arg(std::round(item->height())) + geometry(own));
        }
        // A text by what it paints (a text box of no size still draws its text), anything else by
        // its own box.
        const bool judged = isText(item) ? !shownText(item).isEmpty() && !paintedBox(item, false).isEmpty()
                                         : control && item->width() > 0 && item->height() > 0;
        if (judged && !content.isEmpty()) {
            const QRectF painted = item->mapRectToScene(paintedBox(item));
            if (!reported) {
                reported = checkReach(item);
            }
            if (isText(item)) {
                m_texts.append({item, painted.intersected(content), scrollViewsAround(item), layer});
                checkLines(item, content);
                if (floatingNoticeOf(item)) {
                    checkNoticeContrast(item, painted.intersected(content));
                }
            }
        }
        if (item->clip()) {
            content = content.intersected(own);
        }
        QQuickItem *scrolled = scrolledContent(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (child == scrolled) {
                walk(child, unclipped(), layer, reported);
            } else {
                walk(child, content, layer, reported);
            }
        }
    }

    // A popup a person acts in is modal, and while a screen reader is on nothing behind the
    // topmost modal popup reads actionable to it.
    void checkModality()
    {
        const QList<QQuickItem *> popups = openPopupItems(m_window);
        qsizetype topModal = -1;
        for (qsizetype i = 0; i < popups.size(); ++i) {
            QQuickItem *item = popups.at(i);
            const QObject *popup = item->parent();
            // A combo box's list is the combo box's own: the combo box opens and closes it (a
            // screen reader's press on it too), and a tap beside it closes it.
            if (popup->inherits("QQuickToolTip") || (popup->parent() && popup->parent()->inherits("QQuickComboBox")) || item->width() <= 0
                || item->height() <= 0 || !holdsControl(item)) {
                continue;
            }
            if (popup->property("modal").toBool()) {
                topModal = i;
                continue;
            }
            QStringList behind;
            for (QQuickItem *control : controlsBehind(popups, i)) {
                if (behind.size() == 3) {
                    behind.append(QStringLiteral("…"));
                    break;
                }
                behind.append(describe(control));
            }
            m_findings.append({QStringLiteral("popup not modal"), popupName(item),
                               QStringLiteral("the page behind it stays in reach of a tap and a key")
                                   + (behind.isEmpty() ? QString() : QStringLiteral(": ") + behind.join(QStringLiteral(", ")))});
        }
        if (topModal < 0 || !m_screenReader) {
            return;
        }
        for (QQuickItem *control : controlsBehind(popups, topModal)) {
            if (readerActsOn(control)) {
                add(QStringLiteral("in reach behind a modal popup"), control,
                    QStringLiteral("a screen reader can act on it while %1 is open").arg(popupName(popups.at(topModal))));
            }
        }
    }

    // The controls shown behind the popup `popups[index]`: in the window's pages and in the popups
    // drawn under it.
    QList<QQuickItem *> controlsBehind(const QList<QQuickItem *> &popups, qsizetype index) const
    {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.0 || !item->isEnabled() || popups.contains(item)) {
                return;
            }
            if (actsOn(item) && item->width() > 0 && item->height() > 0) {
                found.append(item);
            }
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children) {
                collect(child);
            }
        };
        const QList<QQuickItem *> layers = m_window.contentItem()->childItems();
        for (QQuickItem *layer : layers) {
            if (!layer->inherits("QQuickOverlay")) {
                collect(layer);
            }
        }
        for (qsizetype i = 0; i < index; ++i) {
            const QList<QQuickItem *> children = popups.at(i)->childItems();
            for (QQuickItem *child : children) {
                collect(child);
            }
        }
        return found;
    }

    // Outside the window, or outside the content of a scroll view around it: true when reported.
    bool checkReach(QQuickItem *item)
    {
        QRectF r = paintedBox(item);
        const QQuickItem *at = item;
        // Inside an item that floats over the page: a popup around it is no box it must keep to (a
        // popup of no area of its own lets taps through to the page under its messages).
        bool floating = false;
        while (QQuickItem *parent = at->parentItem()) {
            floating = floating || floatsOverPage(at);
            r = at->mapRectToItem(parent, r);
            QQuickItem *view = parent->parentItem();
            if (view && scrolledContent(view) == parent) {
                const QRectF content = scrollableContent(view);
                if (!within(r, content)) {
                    add(QStringLiteral("outside the scrollable content"), item,
                        QStringLiteral("at ") + geometry(r) + QStringLiteral(" of the content ") + geometry(content) + QStringLiteral(" of ") + describe(view));
                    return true;
                }
                r = scrolledInto(parent->mapRectToItem(view, r), QRectF(0, 0, view->width(), view->height()));
                at = view;
                continue;
            }
            if (parent->inherits("QQuickPopupItem") && !floating && !within(r, QRectF(0, 0, parent->width(), parent->height()))) {
                add(QStringLiteral("outside its popup"), item,
                    QStringLiteral("at ") + geometry(r) + QStringLiteral(" of the popup's ") + geometry(QRectF(0, 0, parent->width(), parent->height())));
                return true;
            }
            if (parent->clip()) {
                r = r.intersected(QRectF(0, 0, parent->width(), parent->height()));
                if (r.isEmpty()) {
                    return false;
                }
            }
            at = parent;
        }
        if (!within(r, m_windowRect)) {
            add(QStringLiteral("outside the window"), item, QStringLiteral("at ") + geometry(r) + QStringLiteral(" in a window of ") + size());
            return true;
        }
        return false;
    }

    // A text shows every line it holds: a wrapping text is not elided short of its line limit, a
    // line limit cuts it short only where the design gives it (intendedLineLimits()), its own box
    // does not clip its lines, and no clipping item around a wrapping text cuts its lines off.
    // `content`: what the clipping items around it leave of the scene, scroll views aside (they
    // scroll to the rest).
    void checkLines(QQuickItem *item, const QRectF &content)
    {
        const bool wraps = item->property("wrapMode").toInt() != 0;
        if (item->property("truncated").toBool()) {
            const int lines = item->property("lineCount").toInt();
            const int limit = item->property("maximumLineCount").toInt();
            if (cutAtItsLineBreak(item)) {
                add(QStringLiteral("cut at its own line break"), item,
                    QStringLiteral("a limit of %1 line(s) drops the lines after its line break, though its box (%2 px wide) holds the lines it keeps")
                        .arg(lineLimitOf(item))
                        .arg(std::round(item->width())));
            } else if (wraps && (limit == INT_MAX || lines < limit)) {
                add(QStringLiteral("elided although it wraps"), item,
                    QStringLiteral("%1 line(s) shown in %2 px of height").arg(lines).arg(std::round(item->height())));
            } else if (!intendedLimitOf(item, m_alsoIntended)) {
                add(QStringLiteral("cut short by a line limit"), item,
                    QStringLiteral("%1 line(s) shown of a text that needs more, at a limit of %2 (%3) that the design does not give it")
                        .arg(lines)
                        .arg(lineLimitOf(item))
                        .arg(declaredIn(item).fileName()));
            } else if (const Room room = roomBeside(item); room.free >= std::min(room.missing, kRoomWorthShowing)) {
                add(QStringLiteral("cut short beside free room"), item,
                    QStringLiteral("cut at %1 px, %2 px short of its text, with %3 px free beside %4 in %5")
                        .arg(std::round(item->width()))
                        .arg(std::round(room.missing))
                        .arg(std::round(room.free))
                        .arg(describe(room.box), describe(room.layout)));
            }
            return;
        }
        const QRectF whole = item->mapRectToScene(paintedBox(item, false));
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // A text field's own box is its view of the line it scrolls (TextInput scrolls to its
        // cursor); a text area does not scroll itself, so what its box clips is out of reach.
        if (!item->inherits("QQuickTextInput") && item->clip() && !within(whole, own)) {
            add(QStringLiteral("clipped by its own box"), item,
                QStringLiteral("lines at ") + geometry(whole) + QStringLiteral(" in its box at ") + geometry(own));
            return;
        }
        if (wraps && !within(whole, content) && !whole.intersected(content).isEmpty()) {
            add(QStringLiteral("clipped although it wraps"), item,
                QStringLiteral("lines at ") + geometry(whole) + QStringLiteral(" shown within ") + geometry(whole.intersected(content)));
        }
    }

    // A notice's text stands out from what is painted under and over it (kNoticeContrast).
    // `glyphs`: the text's painted box in the scene, as far as it shows.
    void checkNoticeContrast(QQuickItem *item, QRectF glyphs)
    {
        // What lies outside the window is not seen (and is a finding of its own).
        glyphs = glyphs.intersected(m_windowRect);
        if (glyphs.isEmpty()) {
            return;
        }
        const Backdrop backdrop = backdropOf(m_window, item, glyphs);
        if (!backdrop.known) {
            return;
        }
        const double contrast = contrastOf(backdrop.text, backdrop.under);
        if (contrast < kNoticeContrast) {
            add(QStringLiteral("notice hard to read"), item,
                QStringLiteral("its text, seen as %1 on %2, stands out by %3:1 (at least %4:1) at ")
                        .arg(backdrop.text.name(), backdrop.under.name())
                        .arg(contrast, 0, 'f', 2)
                        .arg(kNoticeContrast, 0, 'f', 1)
                    + geometry(glyphs));
        }
    }

    // A notice over the page is seen apart from it: on one of its sides its edge stands out from
    // what is seen beyond it (kNoticeContrast), or it casts a shadow there (kNoticeShadowContrast).
    // Sides over what the scene cannot tell (a picture) are not judged. `box`: the notice in the
    // scene.
    void checkNoticeSetApart(const QQuickItem *notice, const QRectF &box)
    {
        // Thin bands along each side, clear of its rounded corners: one just inside its edge, one
        // just beyond it.
        const qreal across = std::min<qreal>(16, box.width() / 4);
        const qreal down = std::min<qreal>(16, box.height() / 4);
        const QRectF rows(box.left() + across, 0, box.width() - 2 * across, 0);
        const QRectF columns(0, box.top() + down, 0, box.height() - 2 * down);
        const QList<std::pair<QRectF, QRectF>> sides{
            {QRectF(rows.left(), box.top() + 0.25, rows.width(), 0.5), QRectF(rows.left(), box.top() - 2.5, rows.width(), 2)},
            {QRectF(rows.left(), box.bottom() - 0.75, rows.width(), 0.5), QRectF(rows.left(), box.bottom() + 0.5, rows.width(), 2)},
            {QRectF(box.left() + 0.25, columns.top(), 0.5, columns.height()), QRectF(box.left() - 2.5, columns.top(), 2, columns.height())},
            {QRectF(box.right() - 0.75, columns.top(), 0.5, columns.height()), QRectF(box.right() + 0.5, columns.top(), 2, columns.height())},
        };
        QString seenAs;
        for (const auto &[inside, beyond] : sides) {
            if (!within(beyond, m_windowRect)) {
                continue;
            }
            const Backdrop edge = paintedOver(m_window, inside, nullptr, notice, true);
            const Backdrop seen = paintedOver(m_window, beyond, nullptr, notice, true);
            const Backdrop beneath = paintedOver(m_window, beyond, nullptr, notice, false);
            if (!edge.known || !seen.known || !beneath.known) {
                continue;
            }
            const double edgeContrast = contrastOf(edge.under, seen.under);
            if (edgeContrast >= kNoticeContrast || contrastOf(seen.under, beneath.under) >= kNoticeShadowContrast) {
                return;
            }
            if (seenAs.isEmpty()) {
                seenAs = QStringLiteral("its edge, seen as %1 on %2, stands out by %3:1 (at least %4:1)")
                             .arg(edge.under.name(), seen.under.name())
                             .arg(edgeContrast, 0, 'f', 2)
                             .arg(kNoticeContrast, 0, 'f', 1);
            }
        }
        if (!seenAs.isEmpty()) {
            add(QStringLiteral("notice not set apart"), notice,
                seenAs + QStringLiteral(" and it casts no shadow: it reads as part of what lies beneath it at ") + geometry(box));
        }
    }

    // Two texts overlap when they do however their scroll views are scrolled: within one scroll
    // view they move together; a text in a scroll view that the other lies outside of (a page's
    // content under its fixed header or bottom bar) overlaps it only when no scrolling moves it
    // clear.
    void checkOverlaps()
    {
        for (qsizetype i = 0; i < m_texts.size(); ++i) {
            const ShownText &a = m_texts.at(i);
            for (qsizetype j = i + 1; j < m_texts.size(); ++j) {
                const ShownText &b = m_texts.at(j);
                if (a.layer != b.layer || a.item->property("overlapsOnPurpose").toBool() || b.item->property("overlapsOnPurpose").toBool()) {
                    continue;
                }
                const QRectF common = a.content.intersected(b.content);
                if (common.width() <= kSliver || common.height() <= kSliver || scrollsApart(a, b) || scrollsApart(b, a)) {
                    continue;
                }
                add(QStringLiteral("texts overlap"), a.item,
                    QStringLiteral("at ") + geometry(a.content) + QStringLiteral(" and ") + describe(b.item) + QStringLiteral(" at ") + geometry(b.content));
            }
        }
    }

    // Whether a scroll view around `moving` alone scrolls it clear of `fixed`.
    static bool scrollsApart(const ShownText &moving, const ShownText &fixed)
    {
        return std::any_of(moving.views.begin(), moving.views.end(), [&](const QQuickItem *view) {
            return !fixed.views.contains(view) && scrollsClear(view, moving.content, fixed.content);
        });
    }

    QString size() const { return QStringLiteral("%1×%2").arg(m_window.width()).arg(m_window.height()); }
    void add(const QString &rule, const QQuickItem *item, const QString &detail) { m_findings.append({rule, describe(item), detail}); }

    QQuickWindow &m_window;
    QRectF m_windowRect;
    QList<Finding> m_findings;
    QList<ShownText> m_texts;
    QList<IntendedLineLimit> m_alsoIntended;
    bool m_screenReader = false;
};

} // namespace vq::test::layout
