pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A small text button or link: accent-coloured and tappable while active, grey and inert
// otherwise (a countdown shows there meanwhile). Taps up to `touchMargin` outside the text count.
//
// Access: AbstractButton, so a button to screen readers named by its text, which they also read
// while it is inactive; Tab reaches it while active; Space or Enter presses it; keyboard focus
// shows the accent focus ring.
T.AbstractButton {
    id: root

    property bool active: true
    property color activeColor: AppTheme.accent
    property real touchMargin: 6
    property bool underline: false

    Accessible.name: root.text
    enabled: root.active
    focusPolicy: Qt.TabFocus
    padding: 0
    font: AppTheme.fixedFont(13, 500)
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= -root.touchMargin && point.y >= -root.touchMargin
                   && point.x <= root.width + root.touchMargin && point.y <= root.height + root.touchMargin
        }
    }

    HoverHandler {
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: FocusRing {
        control: root
        controlRadius: 2
        shown: root.visualFocus
    }

    contentItem: Text {
        id: label
        text: root.text
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.weight: root.font.weight
        font.letterSpacing: root.font.letterSpacing
        font.underline: root.underline
        color: root.active ? root.activeColor : AppTheme.mutedText
        Accessible.ignored: true
    }
}
