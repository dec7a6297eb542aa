import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The app's scroll bar: a thin rounded handle in the theme's muted grey, shown while its view moves
// (or always, with the AlwaysOn policy), and darker while it is dragged.
T.ScrollBar {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    visible: root.policy !== T.ScrollBar.AlwaysOff
    minimumSize: root.orientation === Qt.Horizontal ? root.height / root.width : root.width / root.height

    contentItem: Rectangle {
        implicitWidth: root.interactive ? 6 : 2
        implicitHeight: root.interactive ? 6 : 2

        radius: width / 2
        color: root.pressed ? AppTheme.secondaryText : AppTheme.mutedText
        opacity: 0.0

        states: State {
            name: "active"
            when: root.policy === T.ScrollBar.AlwaysOn || (root.active && root.size < 1.0)
            PropertyChanges { root.contentItem.opacity: 0.75 }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: root.contentItem; duration: 200; property: "opacity"; to: 0.0 }
            }
        }
    }
}
