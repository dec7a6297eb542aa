pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Copilot

// How the keyboard focus moves under the root view's keeper: Tab leaves text boxes (one line or
// several), and the item that takes the focus by keyboard or by the program scrolls into view,
// through nested scroll areas; a tap's focus leaves the page where it is.
Item {
    id: window
    width: 400
    height: 300

    // Rows 50 high in a view 300 high: row i spans i × 50 to i × 50 + 50 of the content.
    component ListRow: T.Button {
        required property int index
        objectName: "row-" + index
        width: 300
        height: 50
        focusPolicy: Qt.StrongFocus
    }

    Component {
        id: formComponent
        Item {
            width: 400
            height: 300
            KeyboardFocusKeeper { }
            Column {
                width: 400
                PromptTextField { objectName: "name"; width: 400 }
                PromptTextField { objectName: "body"; width: 400; lines: 4; minLines: 3 }
                T.Button { objectName: "after"; width: 100; height: 40; focusPolicy: Qt.StrongFocus }
            }
        }
    }
    Component {
        id: loneBoxComponent
        Item {
            width: 400
            height: 300
            KeyboardFocusKeeper { }
            PromptTextField { objectName: "lone"; width: 400; lines: 3; minLines: 3 }
        }
    }
    Component {
        id: listComponent
        Item {
            width: 400
            height: 300
            KeyboardFocusKeeper { }
            Flickable {
                objectName: "scroll"
                width: 400
                height: 300
                clip: true
                contentHeight: 1000
                Column {
                    Repeater {
                        model: 20
                        ListRow { }
                    }
                }
            }
        }
    }
    Component {
        id: nestedComponent
        Item {
            width: 400
            height: 300
            KeyboardFocusKeeper { }
            Flickable {
                objectName: "outer"
                width: 400
                height: 300
                clip: true
                contentHeight: 1200
                T.Button { objectName: "top"; width: 100; height: 40; focusPolicy: Qt.StrongFocus }
                // Nearly the view's height: 280 of 300, from 900 to 1180 of the outer content.
                T.Button { objectName: "big"; y: 900; width: 100; height: 280; focusPolicy: Qt.StrongFocus }
                // A tall item: 400 high, from 200 to 600 of the outer content.
                T.Button { objectName: "tall"; y: 200; width: 100; height: 400; focusPolicy: Qt.StrongFocus }
                Flickable {
                    objectName: "inner"
                    y: 600
                    width: 400
                    height: 100
                    clip: true
                    contentHeight: 500
                    T.Button { objectName: "deep"; y: 400; width: 100; height: 50; focusPolicy: Qt.StrongFocus }
                }
            }
        }
    }
    TestCase {
        name: "KeyboardFocus"
        when: windowShown

        function find(item: Item, name: string): var {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        // Tab and Shift+Tab move on from a one-line and a multi-line box alike, typing no tab;
        // Ctrl+Tab stays in the box (for a tab character).
        function test_tabLeavesTextBoxes() {
            const form = createTemporaryObject(formComponent, window)
            const name = find(form, "name")
            const body = find(form, "body")
            const after = find(form, "after")
            name.field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Tab)
            verify(body.field.activeFocus)
            compare(name.text, "a")
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Tab)
            verify(after.activeFocus)
            compare(body.text, "b")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(body.field.activeFocus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(name.field.activeFocus)
            compare(name.text, "a")
            body.field.forceActiveFocus()
            keyClick(Qt.Key_Tab, Qt.ControlModifier)
            verify(body.field.activeFocus)
        }

        // A box that is the only stop keeps the focus on Tab, and types no tab either.
        function test_loneBoxKeepsTheFocus() {
            const page = createTemporaryObject(loneBoxComponent, window)
            const lone = find(page, "lone")
            lone.field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(lone.field.activeFocus)
            compare(lone.text, "a")
        }

        // Tab to a row below the view brings it in, 12 px clear of the edge; Shift+Tab back up to
        // one above it likewise; a tap on a row half in view leaves the list where it is.
        function test_focusedRowScrollsIntoView() {
            const list = createTemporaryObject(listComponent, window)
            const scroll = find(list, "scroll")
            // Row 4 (200 to 250) shows whole with room to spare: nothing moves.
            find(list, "row-4").forceActiveFocus(Qt.TabFocusReason)
            compare(scroll.contentY, 0)
            keyClick(Qt.Key_Tab)
            verify(find(list, "row-5").activeFocus)
            // The row hears of its focus and its reason (it draws its focus ring by them).
            compare(find(list, "row-5").focusReason, Qt.TabFocusReason)
            verify(find(list, "row-5").visualFocus)
            // Row 5 ends at 300: 300 + 12 − 300.
            compare(scroll.contentY, 12)
            find(list, "row-9").forceActiveFocus(Qt.TabFocusReason)
            compare(scroll.contentY, 212)
            find(list, "row-2").forceActiveFocus(Qt.BacktabFocusReason)
            // Row 2 starts at 100: 100 − 12.
            compare(scroll.contentY, 88)
            // Row 7 (350 to 400) shows only down to 388: a tap on it keeps the list still.
            mouseClick(find(list, "row-7"), 50, 10)
            verify(find(list, "row-7").activeFocus)
            compare(find(list, "row-7").focusReason, Qt.MouseFocusReason)
            compare(scroll.contentY, 88)
            // Focus the program gives brings a row in too, as far as the content goes.
            find(list, "row-19").forceActiveFocus()
            compare(scroll.contentY, 700)
        }

        // A row in a scroll area inside another: the inner one scrolls first, then the outer one
        // brings in what the inner one shows. A tall item shown in part stays; one out of view
        // comes in by its top; one that nearly fills the view keeps less room.
        function test_nestedAndTallItems() {
            const page = createTemporaryObject(nestedComponent, window)
            const outer = find(page, "outer")
            const inner = find(page, "inner")
            find(page, "deep").forceActiveFocus(Qt.TabFocusReason)
            // In the inner view: 450 + 12 − 100. Then it shows at 38 to 88 of the inner view, at
            // 638 to 688 of the outer content: 688 + 12 − 300.
            compare(inner.contentY, 362)
            compare(outer.contentY, 400)
            find(page, "tall").forceActiveFocus(Qt.BacktabFocusReason)
            // The tall item (200 to 600) shows from 400 on: nothing moves.
            compare(outer.contentY, 400)
            find(page, "top").forceActiveFocus(Qt.BacktabFocusReason)
            compare(outer.contentY, 0)
            outer.contentY = 700
            find(page, "tall").forceActiveFocus(Qt.TabFocusReason)
            compare(outer.contentY, 200)
            // An item of 280 in a view of 300 keeps half the room left, 10 px, from the edge:
            // 1180 + 10 − 300.
            find(page, "big").forceActiveFocus(Qt.TabFocusReason)
            compare(outer.contentY, 890)
        }
    }
}
