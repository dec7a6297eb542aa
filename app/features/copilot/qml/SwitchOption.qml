pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A settings option row: icon tile in its accent colour (none for plain options), label, and a
// round mark, filled with a check when on. Tapping anywhere runs `toggled`.
T.ItemDelegate {
    id: root

    property string label
    // What a screen reader names the option by, whatever its state (which reads as checked or
    // not): an option whose label tells its state ("知识库已启用", "知识库未启用") is named by what
    // it turns on ("知识库"), and its label is read as its description.
    property string accessibleName: root.label
    property bool on: false
    property string iconName
    property color accentColor: AppTheme.accent

    signal toggled()

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.accessibleName
    Accessible.description: root.accessibleName !== root.label ? root.label : ""
    // Both checks (see ChoiceRow); a tap reports `toggled` only.
    checkable: false
    checked: root.on
    Accessible.checked: root.on
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: 52
    implicitWidth: 240
    onClicked: root.toggled()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: root.on ? Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.08) : AppTheme.white
        border.width: 1
        border.color: root.on ? root.accentColor : AppTheme.border
        FocusRing { control: root; controlRadius: 12; shown: root.visualFocus }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        visible: root.iconName !== ""
        width: visible ? 32 : 0
        height: 32
        radius: 8
        color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.12)
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        AppIcon { anchors.centerIn: parent; name: root.iconName; size: 18; color: root.accentColor }
    }
    Text {
        objectName: "option-label"
        anchors.left: tile.visible ? tile.right : parent.left
        anchors.leftMargin: 12
        anchors.right: mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        elide: Text.ElideRight
        font: AppTheme.fixedFont(15, root.on && root.iconName === "" ? 600 : 500)
        color: AppTheme.ink
    }
    Rectangle {
        id: mark
        width: 22
        height: 22
        radius: 11
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        color: root.on ? root.accentColor : "transparent"
        border.width: root.on ? 0 : 2
        border.color: AppTheme.strongBorder
        AppIcon { anchors.centerIn: parent; visible: root.on; name: "check"; size: 14; color: AppTheme.white }
    }
}
