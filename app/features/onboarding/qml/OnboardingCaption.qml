pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Onboarding

// A small muted caption, centred, with an optional icon before it.
Item {
    id: root

    property string text
    property string icon

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width > 0 ? root.width : implicitWidth)
        spacing: 4

        AppIcon {
            visible: root.icon.length > 0
            name: root.icon
            size: 13
            color: OnboardingKit.muted
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Text {
            id: label
            readonly property real room: root.width > 0 ? root.width - (root.icon.length > 0 ? 17 : 0) : implicitWidth
            width: Math.min(implicitWidth, room)
            text: root.text
            color: OnboardingKit.muted
            font.family: AppTheme.sansFamily
            font.pixelSize: 12 * AppTheme.fontScale
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
