pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A thin line between list rows, starting under the row titles.
Item {
    implicitHeight: 1

    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 64
        anchors.right: parent.right
        height: 1
        color: AppTheme.border
    }
}
