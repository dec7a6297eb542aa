pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A white card with a thin border (radius 16) around the content of an editor page.
Rectangle {
    id: root

    property real padding: 16
    default property alias content: inner.data

    implicitHeight: inner.implicitHeight + 2 * root.padding
    radius: 16
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Column {
        id: inner
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 16
    }
}
