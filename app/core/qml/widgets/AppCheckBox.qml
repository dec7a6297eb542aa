pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A square check box; its border turns red while `error` is on. The owner decides what `checked`
// becomes: a tap or Space only reports the wish through `toggled`. Its `text` is not drawn (the
// sentence beside it is); it names the box for screen readers.
//
// Access: QtQuick.Templates' CheckBox, so a check box to screen readers with its checked state,
// named by `text`; Tab reaches it; Space toggles it; keyboard focus shows the accent focus ring.
T.CheckBox {
    id: root

    property bool error: false

    // The user ticked or cleared the box (the owner decides what `checked` becomes).
    signal toggled(bool checked)

    Accessible.name: root.text
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitWidth: 20
    implicitHeight: 20
    // The box stays as the owner set it; the wish goes out through `toggled`.
    nextCheckState: function() {
        root.toggled(!root.checked)
        return root.checkState
    }
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= -8 && point.y >= -8 && point.x <= root.width + 8 && point.y <= root.height + 8
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    indicator: Rectangle {
        width: 20
        height: 20
        radius: 5
        color: root.checked ? AppTheme.ink : AppTheme.white
        border.width: root.error ? 2 : 1.5
        border.color: root.error ? AppTheme.error : (root.checked ? AppTheme.ink : AppTheme.strongBorder)

        AppIcon {
            anchors.centerIn: parent
            visible: root.checked
            name: "check"
            size: 14
            color: AppTheme.white
        }
        FocusRing {
            control: root
            controlRadius: 5
            shown: root.visualFocus
        }
    }
    contentItem: Item {}
}
