pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A square check box; its border turns red while `error` is on.
Item {
    id: root

    property bool checked: false
    property bool error: false

    // The user ticked or cleared the box (the owner decides what `checked` becomes).
    signal toggled(bool checked)

    implicitWidth: 20
    implicitHeight: 20

    Rectangle {
        anchors.fill: parent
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
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -8
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
