pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "全部 … ›": the accent label and a chevron, left-aligned under a section's rows.
T.AbstractButton {
    id: root

    property string label

    text: root.label
    Accessible.name: root.label
    focusPolicy: Qt.TabFocus
    implicitWidth: row.implicitWidth + 8
    implicitHeight: 44
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: FocusRing { control: root; shown: root.visualFocus }
    contentItem: Item {}

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: root.label
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.accent
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIcon { name: "chevron_right"; size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
    }
}
