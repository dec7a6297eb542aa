pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One section of the expanded resume view: a heading line with the icon, the title (one line) and,
// when `editable`, a pencil at its end; a thin divider; then the body.
Column {
    id: root

    property string sectionId
    property string icon
    property string title
    property bool editable: false
    default property alias body: bodySlot.data

    signal editRequested()

    spacing: 12

    Item {
        width: parent.width
        height: 36

        ResumeIcon {
            id: headingIcon
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 18
            color: AppTheme.accent
        }
        Text {
            anchors.left: headingIcon.right
            anchors.leftMargin: 10
            anchors.right: pencil.visible ? pencil.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTheme.fixedFont(18, 700)
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }
        AppIconButton {
            id: pencil
            objectName: "resume-expanded-edit-" + root.sectionId
            visible: root.editable
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "edit"
            iconSize: 16
            Accessible.name: L.t("编辑" + root.title, "Edit " + root.title)
            onClicked: root.editRequested()
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: AppTheme.border
    }
    Item {
        id: bodySlot
        width: parent.width
        height: childrenRect.height
    }
}
