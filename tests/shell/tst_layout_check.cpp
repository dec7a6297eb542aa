// The layout check of the route suite (layout_check.h) over small scenes, each drawn whole or
// broken in one way: each rule fires on the fault it names, and stays quiet on what is laid out
// on purpose (a text scrolled under a fixed bar, a part cut away by a clipping item, a popup over
// the page, a text marked as overlapping, a notice on a background of its own, a chip cut where
// its row ends).

#include "layout_check.h"
#include "suite_main.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScopeGuard>
#include <QtQuickTest/quicktest.h>

#include <memory>

class TestLayoutCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRuleFiresOnItsFault_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QStringList>("rules");
        // Whether a screen reader is on while the scene is checked.
        QTest::addColumn<bool>("reader");

        const auto row = [](const char *name, const char *body, QStringList rules, bool reader = false) {
            QTest::newRow(name) << (QByteArrayLiteral("import QtQuick\nimport QtQuick.Templates as T\nimport QtQuick.Controls.Basic as Basic\n"
                                                      "Item { width: 400; height: 300\n")
                                    + body + "\n}")
                                << rules << reader;
        };
        const QStringList none;

        // Texts over each other, and not.
        row("two texts drawn over each other",
            "Text { x: 20; y: 20; text: 'First line'; font.pixelSize: 16 }\n"
            "Text { x: 30; y: 24; text: 'Second line'; font.pixelSize: 16 }",
            {"texts overlap"});
        row("two texts side by side", "Row { spacing: 8; Text { text: 'First'; font.pixelSize: 16 } Text { text: 'Second'; font.pixelSize: 16 } }", none);
        row("two texts stacked tightly", "Column { Text { text: 'First'; font.pixelSize: 16 } Text { text: 'Second'; font.pixelSize: 16 } }", none);
        row("a text that says it overlaps on purpose",
            "Text { x: 20; y: 20; text: 'Badge'; font.pixelSize: 16; property bool overlapsOnPurpose: true }\n"
            "Text { x: 30; y: 24; text: 'Title'; font.pixelSize: 16 }",
            none);
        row("a large glyph whose box reaches into the next line",
            "Text { x: 20; y: 20; height: 10; text: '“'; font.pixelSize: 40 }\n"
            "Text { x: 20; y: 40; width: 300; wrapMode: Text.Wrap; text: 'The quote under the mark'; font.pixelSize: 14 }",
            none);

        // Outside the window, or beyond what a scroll view scrolls to.
        row("a button past the window's right edge", "T.Button { x: 380; width: 60; height: 30 }", {"outside the window"});
        row("a text above the window", "Text { y: -30; text: 'Gone'; font.pixelSize: 16 }", {"outside the window"});
        row("a text in a box of no width drawn past the edge", "Text { x: 380; width: 0; text: 'Spills over'; font.pixelSize: 16 }",
            {"no room for its content", "outside the window"});
        row("a button below a scroll view's fold",
            "Flickable { anchors.fill: parent; clip: true; contentHeight: 1000\n"
            "  T.Button { y: 900; width: 60; height: 30 } }",
            none);
        row("a button left of a scroll view's content",
            "Flickable { anchors.fill: parent; clip: true; contentHeight: 1000\n"
            "  T.Button { x: -50; y: 20; width: 90; height: 30 } }",
            {"outside the scrollable content"});
        row("a scroll view taller than the window",
            "Flickable { width: 400; height: 600; clip: true; contentHeight: 1000\n"
            "  T.Button { y: 500; width: 60; height: 30 } }",
            {"outside the window"});
        row("a button a clipping parent cuts away",
            "Item { width: 100; height: 40; clip: true\n  T.Button { y: 60; width: 60; height: 30 } }", none);
        row("an item Tab reaches past the bottom edge", "Item { y: 290; width: 60; height: 30; activeFocusOnTab: true }", {"outside the window"});

        // Wrapping texts.
        row("a wrapping text elided by its short box",
            "Text { width: 120; height: 20; wrapMode: Text.Wrap; elide: Text.ElideRight; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            {"elided although it wraps"});
        // A line limit cuts a text short only where the design gives it (the scene lists a text of
        // object name 'listed' as one kept at two lines).
        row("a wrapping text elided at its own line limit",
            "Text { width: 120; wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 2; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            {"cut short by a line limit"});
        row("a paragraph cut to one line by its line limit",
            "Text { width: 300; wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 14\n"
            "  text: 'A paragraph of two or three lines that tells the reader what happened and what to do next' }",
            {"cut short by a line limit"});
        row("a label that does not wrap, elided",
            "Text { width: 80; elide: Text.ElideRight; font.pixelSize: 14; text: 'A title longer than its place' }",
            {"cut short by a line limit"});
        row("a text at a line limit the design gives it",
            "Text { objectName: 'listed'; width: 120; wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 2; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            none);
        row("the same text at another limit",
            "Text { objectName: 'listed'; width: 120; wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            {"cut short by a line limit"});
        row("a text within its line limit",
            "Text { width: 300; wrapMode: Text.Wrap; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 14; text: 'Short' }", none);
        row("a wrapping text clipped by its own short box",
            "Text { width: 120; height: 20; clip: true; wrapMode: Text.Wrap; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            {"clipped by its own box"});
        row("a text that clips and fits its box", "Text { width: 120; height: 40; clip: true; font.pixelSize: 14; text: 'Short' }", none);
        row("a field scrolling a line longer than its box",
            "T.TextField { width: 80; height: 30; clip: true; font.pixelSize: 14; text: 'A line typed longer than the field' }", none);
        row("a text area clipping the lines it holds below its box",
            "T.TextArea { width: 120; height: 30; clip: true; wrapMode: TextEdit.Wrap; font.pixelSize: 14\n"
            "  text: 'A long sentence that needs several lines to be read whole' }",
            {"clipped by its own box"});
        row("a text area that clips and fits its box",
            "T.TextArea { width: 120; height: 60; clip: true; wrapMode: TextEdit.Wrap; font.pixelSize: 14; text: 'Short' }", none);
        row("a wrapping text a card cuts off",
            "Rectangle { width: 140; height: 30; clip: true\n"
            "  Text { width: 120; wrapMode: Text.Wrap; font.pixelSize: 14\n"
            "    text: 'A long sentence that needs several lines to be read whole' } }",
            {"clipped although it wraps"});
        row("a wrapping text in a card that grows",
            "Rectangle { width: 140; height: inner.height; clip: true\n"
            "  Text { id: inner; width: 120; wrapMode: Text.Wrap; font.pixelSize: 14\n"
            "    text: 'A long sentence that needs several lines to be read whole' } }",
            none);

        // Room for what an item holds.
        row("a button of no width holding a text",
            "T.AbstractButton { y: 20; height: 30; contentItem: Text { text: 'tmp'; font.pixelSize: 14 } }", {"no room for its content"});
        row("a button of negative height holding a picture",
            "T.AbstractButton { y: 20; width: 60; height: -4\n"
            "  contentItem: Item { Image { width: 16; height: 16; source: 'data:image/svg+xml;utf8,<svg xmlns=\\'http://www.w3.org/2000/svg\\' width=\\'16\\' height=\\'16\\'><rect width=\\'16\\' height=\\'16\\'/></svg>' } } }",
            {"no room for its content"});
        row("a button sized to its text", "T.AbstractButton { y: 20; implicitWidth: implicitContentWidth; implicitHeight: implicitContentHeight\n"
            "  contentItem: Text { text: 'tmp'; font.pixelSize: 14 } }", none);
        row("an empty control of no size", "T.Control { y: 20 }", none);
        row("a text of no height", "Text { y: 20; width: 100; height: 0; text: 'Squeezed'; font.pixelSize: 14 }", {"no room for its content"});

        // Scroll content and fixed bars.
        row("content that scrolls clear of a fixed bar",
            "Flickable { anchors.fill: parent; contentHeight: 400; clip: true\n"
            "  Text { y: 270; text: 'Under the bar for now'; font.pixelSize: 16 } }\n"
            "Rectangle { y: 260; width: 400; height: 40; Text { y: 10; text: 'Fixed bar'; font.pixelSize: 16 } }",
            none);
        row("content the bar covers at every scroll",
            "Flickable { anchors.fill: parent; contentHeight: 300; clip: true\n"
            "  Text { y: 270; text: 'Always under the bar'; font.pixelSize: 16 } }\n"
            "Rectangle { y: 260; width: 400; height: 40; Text { y: 10; text: 'Fixed bar'; font.pixelSize: 16 } }",
            {"texts overlap"});

        // Popups.
        row("a popup past the window's edge",
            "T.Popup { x: 300; y: 20; width: 200; height: 60; Component.onCompleted: open()\n"
            "  contentItem: Text { text: 'Menu entry'; font.pixelSize: 14 } }",
            {"popup beyond the window"});
        row("a popup whose entry spills out of it",
            "T.Popup { x: 20; y: 20; width: 200; height: 20; Component.onCompleted: open()\n"
            "  contentItem: Item { Text { y: 10; text: 'Menu entry'; font.pixelSize: 14 } } }",
            {"outside its popup"});
        row("a popup of no area holding an entry",
            "T.Popup { x: 20; y: 20; width: 0; height: 0; padding: 0; Component.onCompleted: open()\n"
            "  contentItem: Item { Text { y: 10; text: 'Menu entry'; font.pixelSize: 14 } } }",
            {"no room for its content", "outside its popup"});
        row("a message floating over the window from a popup of no area",
            "T.Popup { x: 0; y: 0; width: 0; height: 0; padding: 0; Component.onCompleted: open()\n"
            "  contentItem: Item { Rectangle { x: 100; y: 40; width: 160; height: 40; property bool overlaysPage: true\n"
            "    Text { x: 10; y: 10; text: 'Saved'; font.pixelSize: 14 } } } }",
            none);
        row("a floating message past the window's edge",
            "T.Popup { x: 0; y: 0; width: 0; height: 0; padding: 0; Component.onCompleted: open()\n"
            "  contentItem: Item { Rectangle { x: 380; y: 40; width: 160; height: 40; property bool overlaysPage: true\n"
            "    Text { x: 10; y: 10; text: 'Saved'; font.pixelSize: 14 } } } }",
            {"outside the window"});
        row("a menu of Qt's default style",
            "Basic.Menu { x: 20; y: 20; modal: true; Component.onCompleted: open()\n  Basic.MenuItem { text: 'Delete' } }",
            {"drawn in Qt's default style"});
        row("a scroll bar of Qt's default style",
            "Flickable { anchors.fill: parent; clip: true; contentHeight: 1000; Basic.ScrollBar.vertical: Basic.ScrollBar { } }",
            {"drawn in Qt's default style"});
        row("a button with Qt's attached tooltip", "T.Button { y: 20; width: 60; height: 30; Basic.ToolTip.text: 'Copy' }",
            {"drawn in Qt's default style"});
        row("a button with a tooltip of the scene's own",
            "T.Button { y: 20; width: 60; height: 30\n"
            "  T.ToolTip { text: 'Copy'; contentItem: Text { text: 'Copy' } background: Rectangle { color: 'black' } } }",
            none);
        row("a menu of the templates, styled by the scene",
            "T.Menu { id: menu; x: 20; y: 20; width: 160; implicitHeight: contentHeight; modal: true; Component.onCompleted: open()\n"
            "  background: Rectangle { color: 'white' }\n"
            "  contentItem: ListView { implicitHeight: contentHeight; model: menu.contentModel }\n"
            "  T.MenuItem { width: 160; height: 40; text: 'Delete'; contentItem: Text { text: 'Delete'; font.pixelSize: 14 } } }",
            none);
        row("a popup over the page's texts",
            "Text { x: 20; y: 20; text: 'Page text'; font.pixelSize: 16 }\n"
            "T.Popup { x: 10; y: 10; width: 200; height: 60; Component.onCompleted: open()\n"
            "  contentItem: Text { text: 'Dialog text'; font.pixelSize: 16 } }",
            none);

        // Notices: whole, inside the window, readable over what lies beneath them.
        row("a snack bar of no size at the window's foot",
            "T.Popup { x: 100; y: 280; padding: 14; Component.onCompleted: open()\n"
            "  background: Rectangle { radius: 10; color: '#17120E' }\n"
            "  contentItem: Text { text: 'Saved'; color: 'white'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }",
            {"no room for its content", "outside its popup", "notice hard to read"});
        row("a snack bar sized to its text",
            "T.Popup { id: snack; x: 100; y: 220; padding: 14; Component.onCompleted: open()\n"
            "  implicitWidth: implicitContentWidth + leftPadding + rightPadding\n"
            "  implicitHeight: implicitContentHeight + topPadding + bottomPadding\n"
            "  background: Rectangle { radius: 10; color: '#17120E' }\n"
            "  contentItem: Text { text: 'Saved'; color: 'white'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }",
            none);
        row("a snack bar's white text on the page's off-white, without a background of its own",
            "Rectangle { anchors.fill: parent; color: '#FAF8F5' }\n"
            "T.Popup { x: 100; y: 220; padding: 14; Component.onCompleted: open()\n"
            "  implicitWidth: implicitContentWidth + leftPadding + rightPadding\n"
            "  implicitHeight: implicitContentHeight + topPadding + bottomPadding\n"
            "  contentItem: Text { text: 'Saved'; color: 'white'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }",
            {"notice hard to read"});
        row("an alert in the page, under a dialog's dim",
            "Text { x: 20; y: 20; text: 'Failed to load'; color: '#17120E'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage }\n"
            "T.Popup { x: 100; y: 150; width: 200; height: 60; modal: true; dim: true; Component.onCompleted: open()\n"
            "  T.Overlay.modal: Rectangle { color: '#D0000000' }\n"
            "  contentItem: Text { text: 'Dialog'; font.pixelSize: 14 } }",
            none);
        row("a toast on its own white over a dark page",
            "Rectangle { anchors.fill: parent; color: '#17120E'\n"
            "  Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "    Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } } }",
            none);
        row("a toast under a dialog's dark dim",
            "Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } }\n"
            "T.Popup { x: 100; y: 150; width: 200; height: 60; modal: true; dim: true; Component.onCompleted: open()\n"
            "  T.Overlay.modal: Rectangle { color: '#D0000000' }\n"
            "  contentItem: Text { text: 'Dialog'; font.pixelSize: 14 } }",
            {"notice not set apart", "notice hard to read"});
        row("a toast past the window's bottom edge",
            "Rectangle { x: 20; y: 280; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } }",
            {"notice beyond the window"});
        row("a dialog page's notice scrolled out of sight with its report",
            "Rectangle { anchors.fill: parent; color: 'white'; property bool overlaysPage: true\n"
            "  Flickable { anchors.fill: parent; clip: true; contentHeight: 1000; contentY: 400\n"
            "    Rectangle { x: 20; y: 20; width: 200; height: 40; color: '#FFF4E5'; Accessible.role: Accessible.AlertMessage\n"
            "      Text { x: 10; y: 10; text: 'Update failed'; color: '#17120E'; font.pixelSize: 14 } } } }",
            none);

        row("a snack bar wholly below the window",
            "T.Popup { x: 100; y: 400; padding: 14; Component.onCompleted: open()\n"
            "  implicitWidth: implicitContentWidth + leftPadding + rightPadding\n"
            "  implicitHeight: implicitContentHeight + topPadding + bottomPadding\n"
            "  background: Rectangle { radius: 10; color: '#17120E' }\n"
            "  contentItem: Text { text: 'Saved'; color: 'white'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }",
            {"popup beyond the window"});
        row("a toast with a hidden dark cover",
            "Rectangle { anchors.fill: parent; color: '#17120E' }\n"
            "Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 }\n"
            "  Rectangle { anchors.fill: parent; color: '#17120E'; visible: false } }",
            none);
        row("a toast under a light veil",
            "Rectangle { anchors.fill: parent; color: '#17120E' }\n"
            "Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 }\n"
            "  Rectangle { anchors.fill: parent; color: '#99FFFFFF' } }",
            {"notice hard to read"});
        row("a toast's own background drawn over a darker one",
            "Rectangle { anchors.fill: parent; color: '#17120E' }\n"
            "Item { x: 20; y: 20; width: 120; height: 40; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Rectangle { anchors.fill: parent; color: '#17120E' }\n"
            "  Rectangle { anchors.fill: parent; color: 'white' }\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } }",
            none);
        row("an alert inside a dialog, under a second dialog's dim",
            "T.Popup { x: 20; y: 20; width: 200; height: 60; modal: true; dim: false; Component.onCompleted: open()\n"
            "  background: Rectangle { color: 'white' }\n"
            "  contentItem: Text { text: 'Failed to load'; color: '#17120E'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }\n"
            "T.Popup { x: 100; y: 150; width: 200; height: 60; modal: true; dim: true; Component.onCompleted: open()\n"
            "  T.Overlay.modal: Rectangle { color: '#D0000000' }\n"
            "  background: Rectangle { color: 'white' }\n"
            "  contentItem: Text { text: 'Dialog'; font.pixelSize: 14 } }",
            none);
        row("a notice's faint background of its own over a dark page",
            "Rectangle { anchors.fill: parent; color: '#17120E'\n"
            "  Item { x: 20; y: 20; width: 120; height: 40; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "    Rectangle { anchors.fill: parent; color: '#40FFFFFF' }\n"
            "    Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } } }",
            {"notice not set apart", "notice hard to read"});
        // An alert inside a dialog is the dialog's to show: the dialog is its background.
        row("an alert inside a dialog, in the dialog's own colours",
            "T.Popup { x: 20; y: 20; width: 200; height: 60; modal: true; dim: false; Component.onCompleted: open()\n"
            "  background: Rectangle { color: 'white' }\n"
            "  contentItem: Text { text: 'Failed to load'; color: '#EEEEEE'; font.pixelSize: 14; Accessible.role: Accessible.AlertMessage } }",
            none);
        row("a toast of white on white under a transparent picture",
            "Rectangle { anchors.fill: parent; color: '#17120E' }\n"
            "Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: 'white'; font.pixelSize: 14 }\n"
            "  Image { anchors.fill: parent; opacity: 0; source: 'data:image/svg+xml;utf8,<svg xmlns=\\'http://www.w3.org/2000/svg\\' width=\\'16\\' height=\\'16\\'><rect width=\\'16\\' height=\\'16\\'/></svg>' } }",
            {"notice hard to read"});
        // Seen apart from the page it floats over: by its edge, or by its shadow.
        row("a white toast on a white card, its light border melting into it",
            "Rectangle { anchors.fill: parent; color: 'white'\n"
            "  Rectangle { x: 20; y: 20; width: 160; height: 40; radius: 10; color: 'white'; border.width: 1; border.color: '#ECE7E1'\n"
            "    property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "    Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } } }",
            {"notice not set apart"});
        row("a white toast on a white card, casting a shadow",
            "Rectangle { anchors.fill: parent; color: 'white'\n"
            "  Rectangle { id: toast; x: 20; y: 20; width: 160; height: 40; radius: 10; color: 'white'; border.width: 1; border.color: '#ECE7E1'\n"
            "    property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "    Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 3; anchors.bottomMargin: -3; radius: 10; color: '#1F000000' }\n"
            "    Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } } }",
            none);
        row("a white toast on a white card, with an edge that stands out",
            "Rectangle { anchors.fill: parent; color: 'white'\n"
            "  Rectangle { x: 20; y: 20; width: 160; height: 40; radius: 10; color: 'white'; border.width: 1; border.color: '#767676'\n"
            "    property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "    Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } } }",
            none);
        row("a white toast over a picture on all its sides",
            "Image { anchors.fill: parent; source: 'data:image/svg+xml;utf8,<svg xmlns=\\'http://www.w3.org/2000/svg\\' width=\\'16\\' height=\\'16\\'><rect width=\\'16\\' height=\\'16\\'/></svg>' }\n"
            "Rectangle { x: 20; y: 20; width: 160; height: 40; radius: 10; color: 'white'\n"
            "  property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: '#17120E'; font.pixelSize: 14 } }",
            none);
        // Over a picture the scene cannot tell the colours beneath the text: it is not judged.
        row("a toast's text over a picture",
            "Rectangle { x: 20; y: 20; width: 120; height: 40; color: 'white'; property bool overlaysPage: true; Accessible.role: Accessible.Notification\n"
            "  Image { anchors.fill: parent; source: 'data:image/svg+xml;utf8,<svg xmlns=\\'http://www.w3.org/2000/svg\\' width=\\'16\\' height=\\'16\\'><rect width=\\'16\\' height=\\'16\\'/></svg>' }\n"
            "  Text { x: 10; y: 10; text: 'Saved'; color: 'white'; font.pixelSize: 14 } }",
            none);

        // Cut at a line break the text holds, where its box has room for the line it keeps (the
        // scene lists a text of object name 'chip' as one kept at one line).
        row("a chip of one line cut at its own line break",
            "Text { objectName: 'chip'; y: 20; width: Math.min(implicitWidth, 260); elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 12\n"
            "  text: 'Shanghai, five years of backend work\\nLooking for a backend role' }",
            {"cut at its own line break"});
        row("a chip too narrow for its one line",
            "Text { objectName: 'chip'; y: 20; width: 80; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 12\n"
            "  text: 'Shanghai, five years of backend work' }",
            none);
        row("a chip too narrow for its first line, which holds a line break",
            "Text { objectName: 'chip'; y: 20; width: 80; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 12\n"
            "  text: 'Shanghai, five years of backend work\\nLooking for a backend role' }",
            none);
        // A chip capped at a width of its own is cut only where its row has no room for more of it.
        row("a capped chip cut beside free room in its row",
            "Flow { width: 400; spacing: 8\n"
            "  Rectangle { implicitWidth: Math.min(120, label.implicitWidth + 16); implicitHeight: 24\n"
            "    Text { id: label; objectName: 'chip'; x: 8; y: 4; width: Math.min(implicitWidth, 104); elide: Text.ElideRight; maximumLineCount: 1\n"
            "      font.pixelSize: 12; text: 'Shanghai, five years of backend work' } } }",
            {"cut short beside free room"});
        row("a chip cut at the width of its row",
            "Flow { id: chips; width: 400; spacing: 8\n"
            "  Rectangle { implicitWidth: Math.min(chips.width, label.implicitWidth + 16); implicitHeight: 24\n"
            "    Text { id: label; objectName: 'chip'; x: 8; y: 4; width: Math.min(implicitWidth, chips.width - 16); elide: Text.ElideRight\n"
            "      maximumLineCount: 1; font.pixelSize: 12\n"
            "      text: 'Shanghai, five years of backend work, looking for a backend role in a team that ships every week' } } }",
            none);
        row("a capped chip with the next chip right beside it",
            "Row { spacing: 8\n"
            "  Rectangle { implicitWidth: Math.min(120, label.implicitWidth + 16); implicitHeight: 24\n"
            "    Text { id: label; objectName: 'chip'; x: 8; y: 4; width: Math.min(implicitWidth, 104); elide: Text.ElideRight; maximumLineCount: 1\n"
            "      font.pixelSize: 12; text: 'Shanghai, five years of backend work' } }\n"
            "  Rectangle { width: 270; height: 24 } }",
            none);
        row("a preview filling its column beside the row's button",
            "Item { width: 400; height: 60\n"
            "  Row { x: 16; width: 340; spacing: 12\n"
            "    Rectangle { width: 18; height: 18 }\n"
            "    Column { width: 310\n"
            "      Text { objectName: 'chip'; width: parent.width; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 12\n"
            "        text: 'Shanghai, five years of backend work, looking for a backend role in a team that ships' } } }\n"
            "  T.Button { x: 364; width: 20; height: 20 } }",
            none);
        // In styled text a newline is a space: the chip is cut by its width.
        row("a styled chip cut by its width",
            "Text { objectName: 'chip'; y: 20; width: 100; elide: Text.ElideRight; maximumLineCount: 1; font.pixelSize: 12\n"
            "  text: 'A <b>b</b>\\nLooking for a backend role' }",
            none);

        // Modality: a popup a person acts in keeps the page behind it out of reach.
        row("a sheet of buttons that is not modal",
            "T.Button { objectName: 'behind'; x: 20; y: 20; width: 60; height: 30 }\n"
            "T.Popup { x: 0; y: 200; width: 400; height: 100; Component.onCompleted: open()\n"
            "  contentItem: T.Button { width: 120; height: 40 } }",
            {"popup not modal"});
        row("a modal sheet of buttons",
            "T.Button { x: 20; y: 20; width: 60; height: 30 }\n"
            "T.Popup { x: 0; y: 200; width: 400; height: 100; modal: true; Component.onCompleted: open()\n"
            "  contentItem: T.Button { width: 120; height: 40 } }",
            none);
        row("a combo box's own list, not modal",
            "T.ComboBox { id: combo; x: 20; y: 20; width: 160; height: 30; model: ['One', 'Two']; Component.onCompleted: popup.open()\n"
            "  popup: T.Popup { y: 34; width: 160; height: 80\n"
            "    contentItem: ListView { model: combo.delegateModel } }\n"
            "  delegate: T.ItemDelegate { required property string modelData; width: 160; height: 36; text: modelData } }",
            none);
        row("a message without controls that is not modal",
            "T.Button { x: 20; y: 20; width: 60; height: 30 }\n"
            "T.Popup { x: 20; y: 200; width: 200; height: 40; Component.onCompleted: open()\n"
            "  contentItem: Text { text: 'Saved'; font.pixelSize: 14 } }",
            none);
        row("a layer of no area holding a card's button, not modal",
            "T.Button { x: 20; y: 20; width: 60; height: 30 }\n"
            "T.Popup { x: 0; y: 0; width: 0; height: 0; padding: 0; Component.onCompleted: open()\n"
            "  contentItem: Item { Rectangle { x: 100; y: 200; width: 160; height: 40; property bool overlaysPage: true\n"
            "    T.Button { width: 60; height: 30 } } } }",
            none);
        // With a screen reader on: Qt Quick alone leaves a button behind a modal popup pressable
        // (the application's own accessible actions read it disabled), so the scene's button
        // names its role as a control of the application's would.
        row("a button a screen reader still presses behind a modal dialog",
            "T.Button { x: 20; y: 20; width: 60; height: 30; text: 'Behind'; Accessible.role: Accessible.Button; Accessible.name: text }\n"
            "T.Popup { x: 0; y: 200; width: 400; height: 100; modal: true; Component.onCompleted: open()\n"
            "  contentItem: T.Button { width: 120; height: 40; text: 'Inside' } }",
            {"in reach behind a modal popup"}, true);
        row("a disabled button behind a modal dialog, with a screen reader",
            "T.Button { x: 20; y: 20; width: 60; height: 30; text: 'Behind'; enabled: false; Accessible.role: Accessible.Button; Accessible.name: text }\n"
            "T.Popup { x: 0; y: 200; width: 400; height: 100; modal: true; Component.onCompleted: open()\n"
            "  contentItem: T.Button { width: 120; height: 40; text: 'Inside' } }",
            none, true);
    }
    void eachRuleFiresOnItsFault()
    {
        QFETCH(QByteArray, scene);
        QFETCH(QStringList, rules);
        QFETCH(bool, reader);
        QAccessible::setActive(reader);
        const auto readerOff = qScopeGuard([] { QAccessible::setActive(false); });
        QQuickView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQmlComponent component(view.engine());
        component.setData(scene, QUrl(QStringLiteral("file:///layout_check_scene.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // In the window before it completes, so that its popups open in the window.
        std::unique_ptr<QObject> root(component.beginCreate(view.engine()->rootContext()));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        QVERIFY(item);
        item->setParentItem(view.contentItem());
        component.completeCreate();
        QVERIFY(QQuickTest::qWaitForPolish(&view));

        QStringList found;
        QStringList lines;
        vq::test::layout::WindowCheck check(view);
        check.judgeScreenReader(reader);
        check.alsoIntended({{QStringLiteral("layout_check_scene.qml"), QStringLiteral("listed"), 2, QStringLiteral("a scene's text kept at two lines")},
                            {QStringLiteral("layout_check_scene.qml"), QStringLiteral("chip"), 1, QStringLiteral("a scene's chip kept at one line")}});
        for (const vq::test::layout::Finding &finding : check.run()) {
            if (!found.contains(finding.rule)) {
                found.append(finding.rule);
            }
            lines.append(finding.line());
        }
        QVERIFY2(found == rules, qPrintable(lines.join(u'\n')));
    }
};

VQ_TEST_MAIN(TestLayoutCheck)
#include "tst_layout_check.moc"
