#pragma once

#include <QString>

class QObject;
class QQuickItem;

namespace vq {

// Texts a sighted user reads, for a screen reader: Qt Quick gives a `Text` no node of its own
// unless the screen names it, so a heading, a description or a count drawn as a plain text would
// not be read at all. The accessible tree (installAccessibleControlActions) calls this before it
// lists the nodes under the window or a container control: every shown `Text` under `scope` that
// no node reads yet becomes a static text named by what it shows (rich text and Markdown without
// their marks), and follows its changes; a text of marks alone (no letter, no digit: "〰", "›") is
// a decoration and gets none. A text the screen reads otherwise keeps that: one inside
// a control that is read by its name (a button, a row, a combo box, a field), inside an item named
// with a role of its own (a static text, a heading, a button), under `Accessible.ignored`, or one
// given a node by the screen itself.
void revealTextsUnder(QQuickItem *scope);

// Whether a screen reader reads the texts inside `item` by its own name or value: a control that
// acts or holds a value, or an item the screen named with a role that is not a container's.
bool readsItsTextsByName(const QQuickItem *item);

// The item's `Accessible` attached object, if it has one (Qt Quick makes one for every control it
// exposes, QML for every item that sets an `Accessible` property); null otherwise.
QObject *accessibleAttachedOf(const QObject *item);

// A text as it is shown, without the tags of rich or styled text or the marks of Markdown.
// `format` is the text's `textFormat` (Text.PlainText 0, RichText 1, AutoText 2, MarkdownText 3,
// StyledText 4).
QString shownTextOf(const QString &text, int format);

} // namespace vq
