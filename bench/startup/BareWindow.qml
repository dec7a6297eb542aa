pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic

// The yardstick of the start-up benchmark: one button and one line of Chinese text.
Rectangle {
    color: "#f5f7fa"

    Column {
        anchors.centerIn: parent
        spacing: 16

        Text {
            text: "面试助手已准备就绪"
            font.pixelSize: 20
        }
        Button {
            text: "开始"
        }
    }
}
