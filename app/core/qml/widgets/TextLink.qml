pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A small text button or link: accent-coloured and tappable while active, grey and inert
// otherwise (a countdown shows there meanwhile). Taps up to `touchMargin` outside the text count.
// A mark after the text (`trailingMark`: "›", "→") is drawn beside it as a decoration.
//
// Access: AbstractButton, so a button to screen readers named by its text, which they also read
// while it is inactive; Tab reaches it while active; Space or Enter presses it; keyboard focus
// shows the accent focus ring. One that tells when it comes back while inactive (a countdown,
// `staysAStop`) stays a stop of the Tab order meanwhile, read as unavailable, and takes no tap,
// key or press: a screen reader's user reaches what it says.
T.AbstractButton {
    id: root

    property bool active: true
    property bool staysAStop: false
    property color activeColor: AppTheme.accent
    property real touchMargin: 6
    property bool underline: false
    // Drawn after the text, a space apart, and not read: a screen reader would spell it out.
    property string trailingMark

    Accessible.name: root.text
    enabled: root.active || root.staysAStop
    // Read by the accessible wrapper of controls: unavailable while it waits.
    readonly property bool accessibleDisabled: !root.active
    focusPolicy: Qt.TabFocus
    padding: 0
    font: AppTheme.fixedFont(13, 500)
    implicitWidth: label.implicitWidth + (mark.visible ? mark.implicitWidth : 0)
    implicitHeight: label.implicitHeight
    containmentMask: QtObject {
        function contains(point: point): bool {
            return root.active && point.x >= -root.touchMargin && point.y >= -root.touchMargin
                   && point.x <= root.width + root.touchMargin && point.y <= root.height + root.touchMargin
        }
    }
    // The keys that press it do nothing while it waits.
    Keys.onPressed: event => event.accepted = !root.active && root.pressesOn(event.key)
    Keys.onReleased: event => event.accepted = !root.active && root.pressesOn(event.key)
    function pressesOn(key: int): bool {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Select
    }

    HoverHandler {
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: FocusRing {
        control: root
        controlRadius: 2
        shown: root.visualFocus
    }

    contentItem: Item {
        Text {
            id: label
            width: Math.min(implicitWidth, parent.width - (mark.visible ? mark.implicitWidth : 0))
            height: parent.height
            text: root.text
            font.family: root.font.family
            font.pixelSize: root.font.pixelSize
            font.weight: root.font.weight
            font.letterSpacing: root.font.letterSpacing
            font.underline: root.underline
            color: root.active ? root.activeColor : AppTheme.mutedText
            Accessible.ignored: true
        }
        Text {
            id: mark
            x: label.width
            height: parent.height
            visible: root.trailingMark !== ""
            text: " " + root.trailingMark
            font: label.font
            color: label.color
            Accessible.ignored: true
        }
    }
}
