pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "知识库满了。扩容 250 点 / 50 条，一年有效。" with "扩容".
Rectangle {
    id: root

    signal expand()

    objectName: "write-my-answer-full"
    implicitHeight: Math.max(row.implicitHeight, expandLink.implicitHeight) + 20
    radius: 8
    color: "#FEF1D6"

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: expandLink.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        AppIcon { id: icon; name: "error"; size: 16; color: "#A0470A"; anchors.verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width - icon.width - 8
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.StyledText
            text: "<b>知识库满了</b>。扩容 250 点 / 50 条，一年有效。"
            font.pixelSize: 13
            color: "#A0470A"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: "知识库满了。扩容 250 点 / 50 条，一年有效。"
        }
    }
    TextLink {
        id: expandLink
        objectName: "write-my-answer-expand"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "扩容"
        activeColor: "#B0512E"
        onClicked: root.expand()
    }
}
