import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "扫不了？…": a dark grey stadium, at least 48 high, with a white keyboard icon and the label;
// without an action it shows at 45 % opacity and does nothing.
T.AbstractButton {
    id: root

    property string label
    property bool hasAction: true

    implicitWidth: row.implicitWidth + 40
    implicitHeight: Math.max(48, row.implicitHeight + 24)
    opacity: root.hasAction ? 1 : 0.45
    enabled: root.hasAction
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    background: Rectangle {
        radius: height / 2
        color: root.down ? "#4A4541" : "#3A3531"
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                name: "keyboard"
                size: 20
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.label
                font: AppTheme.fixedFont(16)
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
