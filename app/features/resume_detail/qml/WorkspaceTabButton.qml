pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One tab of the resume detail: its text on one line, centred; the selected one bold and dark
// over a 2-pixel accent line, the other muted. A page tab of its list to screen readers, the one
// shown selected.
T.TabButton {
    id: root

    property string label
    property bool selected: false

    text: root.label
    // The detail decides the tab shown: a tap only reports it.
    checkable: false
    checked: root.selected
    Accessible.name: root.label
    Accessible.selectable: true
    Accessible.selected: root.selected
    focusPolicy: Qt.TabFocus
    implicitHeight: 52
    padding: 0

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        color: root.down ? Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.04) : "transparent"
        Rectangle {
            objectName: "workspace-tab-underline"
            visible: root.selected
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: AppTheme.accent
        }
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }

    contentItem: Text {
        text: root.label
        font: AppTheme.fixedFont(15, root.selected ? 700 : 500)
        color: root.selected ? AppTheme.ink : AppTheme.mutedText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        leftPadding: 12
        rightPadding: 12
        Accessible.ignored: true
    }
}
