pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One entry of the expanded resume view's navigation column: the section's icon and title on one
// line, cut with an ellipsis. A tap scrolls to the section.
T.AbstractButton {
    id: root

    property string iconName
    property string title

    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: L.t("跳转到" + root.title, "Go to " + root.title)

    background: Rectangle {
        radius: 8
        color: root.down ? AppTheme.border : (root.hovered ? AppTheme.pageBackground : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.accent
    }
    contentItem: Item {
        ResumeIcon {
            id: navIcon
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 16
        }
        Text {
            anchors.left: navIcon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTheme.fixedFont(14, 500)
            color: AppTheme.ink
        }
    }
}
