pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// "已用 <used> / <limit> 条", the "扩容" link when the owner offers it, and a 6-px bar of the share
// used (full when the limit is below 1), in the warning colour while `warn`.
Column {
    id: root

    property int used: 0
    property int limit: 0
    property bool warn: false
    property bool expandable: false
    property string keyPrefix: "knowledge-base"
    property real fontSize: 13
    readonly property real fraction: root.limit >= 1 ? Math.max(0, Math.min(1, root.used / root.limit)) : 1
    readonly property color tone: root.warn ? "#A0470A" : "#17120E"

    signal expand()

    spacing: 8

    Item {
        width: parent.width
        height: Math.max(usage.implicitHeight, expandLink.visible ? expandLink.implicitHeight : 0)
        Text {
            id: usage
            objectName: root.keyPrefix + "-usage"
            anchors.left: parent.left
            anchors.right: expandLink.visible ? expandLink.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "已用 " + root.used + " / " + root.limit + " 条"
            font: AppTheme.fixedFont(root.fontSize, 500)
            color: root.tone
            elide: Text.ElideRight
        }
        KnowledgeBaseInlineLink {
            id: expandLink
            objectName: root.keyPrefix + "-expand"
            visible: root.expandable
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "扩容"
            fontSize: root.fontSize
            onClicked: root.expand()
        }
    }
    Rectangle {
        objectName: root.keyPrefix + "-progress"
        width: parent.width
        height: 6
        radius: 3
        color: "#ECE7E1"
        readonly property real fraction: root.fraction
        Accessible.role: Accessible.ProgressBar
        Accessible.name: usage.text
        Rectangle {
            width: parent.width * root.fraction
            height: parent.height
            radius: 3
            color: root.tone
        }
    }
}
