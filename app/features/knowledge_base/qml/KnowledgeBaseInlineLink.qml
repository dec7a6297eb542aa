pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A text link in the action colour, with an optional trailing icon; the whole is one tap target.
T.AbstractButton {
    id: root

    property string label
    property string iconName
    property real fontSize: 13
    property real insets: 0

    text: root.label
    Accessible.name: root.label
    padding: root.insets
    focusPolicy: Qt.TabFocus
    implicitWidth: row.implicitWidth + 2 * root.insets
    implicitHeight: row.implicitHeight + 2 * root.insets

    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 4
        color: root.down ? "#14B0512E" : "transparent"
        FocusRing { control: root; controlRadius: 4; shown: root.visualFocus }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 2
            Text {
                text: root.label
                font: AppTheme.fixedFont(root.fontSize, 500)
                color: root.enabled ? "#B0512E" : AppTheme.mutedText
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            AppIcon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 18
                color: "#B0512E"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
