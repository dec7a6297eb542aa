pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// A button that shows only an icon (close, back, show password…), with a touch area `touchMargin`
// larger than the icon on every side.
//
// Access: AbstractButton, so a button to screen readers; it has no visible text, so every use sets
// `Accessible.name` (what the button does: "Close", "Show password"), or `toolTip`, which also
// names it. Tab reaches it; Space or Enter presses it; keyboard focus shows the accent focus ring.
T.AbstractButton {
    id: root

    property string iconName
    property color iconColor: AppTheme.secondaryText
    property real iconSize: 20
    property real touchMargin: 8
    // Shown half a second after the pointer rests on the button or keyboard focus reaches it;
    // empty: no tooltip.
    property string toolTip

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    implicitWidth: root.iconSize
    implicitHeight: root.iconSize
    // Taps a little outside the icon count too.
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= -root.touchMargin && point.y >= -root.touchMargin
                   && point.x <= root.width + root.touchMargin && point.y <= root.height + root.touchMargin
        }
    }

    Accessible.name: root.toolTip
    AppToolTip {
        visible: (root.hovered || root.visualFocus) && root.toolTip.length > 0
        delay: 500
        text: root.toolTip
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: FocusRing {
        control: root
        controlRadius: 4
        shown: root.visualFocus
    }

    contentItem: AppIcon {
        name: root.iconName
        size: root.iconSize
        color: root.iconColor
    }
}
