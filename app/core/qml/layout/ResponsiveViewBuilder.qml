pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Shows `expanded` on the expanded layout and `compact` otherwise, switching as the window's
// width crosses 980.
Loader {
    id: root

    property Component compact
    property Component expanded
    // The window's width; the layout is that of the window, not of this item.
    property real windowWidth: Window.width

    readonly property bool usesExpanded: AppLayout.usesExpandedContent(root.windowWidth)

    sourceComponent: usesExpanded ? expanded : compact
}
