pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The ring in the theme's accent around the control that has the keyboard focus. It shows only for
// focus that came from the keyboard (Tab, Shift+Tab), not after a click or tap. Give it the control
// and the control's corner radius; it lies 3 outside the control's edge.
Rectangle {
    id: root

    required property Item control
    // The control's own corner radius; the ring's follows it.
    property real controlRadius: 12
    // True while the control shows keyboard focus (its `visualFocus`).
    property bool shown: false

    objectName: "focus-ring"
    x: -3
    y: -3
    width: root.control.width + 6
    height: root.control.height + 6
    radius: root.controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: AppTheme.accent
    visible: root.shown
}
