pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// A small text button: accent-coloured and tappable while active, grey and inert otherwise.
Text {
    id: root

    property bool active: true
    signal clicked()

    font: AppTheme.fixedFont(13, 500)
    color: root.active ? AppTheme.accent : AppTheme.mutedText
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        enabled: root.active
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
