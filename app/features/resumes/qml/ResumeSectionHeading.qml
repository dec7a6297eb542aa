pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The heading of one section of the compact resume view: its title and, when `editable`, a small
// pencil button at its right that asks to edit the section.
Item {
    id: root

    property string title
    property bool editable: false
    property string editObjectName

    signal editRequested()

    implicitHeight: Math.max(titleText.implicitHeight, 32)

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.right: pencil.visible ? pencil.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font: AppTheme.fixedFont(17, 700)
        color: AppTheme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    AppIconButton {
        id: pencil
        objectName: root.editObjectName
        visible: root.editable
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconName: "edit"
        iconSize: 16
        touchMargin: 8
        Accessible.name: L.t("编辑" + root.title, "Edit " + root.title)
        onClicked: root.editRequested()
    }
}
