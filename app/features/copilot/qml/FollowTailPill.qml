pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "New content below": a white pill with a dark chevron disc; a tap returns to the end.
T.AbstractButton {
    id: root

    property string label

    implicitWidth: content.implicitWidth + 20
    implicitHeight: 32
    focusPolicy: Qt.TabFocus
    Accessible.name: root.label

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: height / 2
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: parent.radius
            color: "#14000000"
        }
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }
    contentItem: Row {
        id: content
        spacing: 6
        leftPadding: 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: AppTheme.ink
            AppIcon {
                anchors.centerIn: parent
                name: "expand_more"
                size: 14
                color: AppTheme.white
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font.family: AppTheme.labelMedium.family
            font.pixelSize: AppTheme.labelMedium.pixelSize
            font.weight: Font.Bold
            color: AppTheme.ink
            maximumLineCount: 1
        }
    }
}
