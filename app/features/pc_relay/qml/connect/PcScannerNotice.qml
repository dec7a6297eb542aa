import QtQuick
import Velmotin.Core

// A rounded pill with a centred white 14 px message: busy (dark grey, a small white spinner
// before it) or a refusal (red at 92 %). Read out as a status.
Rectangle {
    id: root

    property string text
    property bool busy: false
    property real maxWidth: 320

    width: Math.min(root.maxWidth, content.implicitWidth + 32)
    height: content.implicitHeight + 20
    radius: height / 2 > 24 ? 16 : height / 2
    color: root.busy ? "#3A3531" : Qt.rgba(0.80, 0.20, 0.16, 0.92)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        Spinner {
            visible: root.busy
            size: 16
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            width: Math.min(implicitWidth, root.maxWidth - 32 - (root.busy ? 24 : 0))
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            font: AppTheme.fixedFont(14)
            color: "white"
            wrapMode: Text.Wrap
        }
    }
}
