pragma ComponentBehavior: Bound
import QtQuick

// Its content inside the padding, no wider than `maxWidth`, at the top centre of the space given.
Item {
    id: root

    property real maxWidth: 720
    property real leftPadding: 28
    property real topPadding: 24
    property real rightPadding: 28
    property real bottomPadding: 32
    default property alias content: inner.data

    implicitHeight: inner.childrenRect.height + topPadding + bottomPadding

    Item {
        id: inner
        y: root.topPadding
        width: Math.min(root.maxWidth, root.width - root.leftPadding - root.rightPadding)
        x: root.leftPadding + (root.width - root.leftPadding - root.rightPadding - width) / 2
        height: Math.max(0, root.height - root.topPadding - root.bottomPadding)
    }
}
