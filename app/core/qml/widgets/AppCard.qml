pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A white card around its content, with the caller's padding, corner radius and border colour.
Rectangle {
    id: root

    property real padding: 16
    property color borderColor: AppTheme.border
    default property alias content: inner.data

    color: AppTheme.white
    radius: 16
    border.width: 1
    border.color: borderColor
    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
