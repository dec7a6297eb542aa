pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "使用方式": the numbered steps of the relay.
Column {
    id: root

    property bool interview: true
    readonly property var steps: root.interview
        ? ["先让手机和电脑连接同一个可互访的局域网；有多个网卡时，选择手机能访问的电脑网卡。",
           "确认系统声音与麦克风权限后，在电脑端启动服务。",
           "在手机高级模式输入电脑地址连接，随后使用电脑回传的声音和截图。"]
        : ["先让手机和电脑连接同一个可互访的局域网；有多个网卡时，选择手机能访问的电脑网卡。",
           "允许屏幕录制权限后，在电脑端启动服务。",
           "在手机端笔试辅助扫描二维码连接，随后由手机请求电脑截图识别题目。",
           "当前只发送电脑主屏的完整截图，并由手机裁剪题目；请仅在可信局域网中使用。"]

    objectName: "pc-relay-how-it-works"
    spacing: 10

    Text {
        text: "使用方式"
        font: AppTheme.fixedFont(15, 600)
        color: AppTheme.ink
    }
    Repeater {
        model: root.steps
        delegate: Item {
            id: step
            required property int index
            required property string modelData
            width: root.width
            height: Math.max(stepNumber.height, stepText.implicitHeight)
            Rectangle {
                id: stepNumber
                width: 22
                height: 22
                radius: 6
                color: "#FBF9F6"
                border.width: 1
                border.color: AppTheme.border
                Text {
                    anchors.centerIn: parent
                    text: String(step.index + 1)
                    font: AppTheme.fixedFont(12, 600)
                    color: AppTheme.ink
                }
            }
            Text {
                id: stepText
                x: stepNumber.width + 10
                width: parent.width - stepText.x
                text: step.modelData
                font: AppTheme.fixedFont(13)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
                lineHeight: 1.4
            }
        }
    }
}
