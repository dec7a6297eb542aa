pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The wide layout's guide: how it works, then what the relay needs, with the written test's note
// on screenshots.
Column {
    id: root

    property bool interview: true
    readonly property var blocks: {
        const list = [
            ["devices", "连接条件", "手机和电脑需要在同一个局域网内。公司访客网络、VPN 或热点隔离可能导致手机无法连上。"],
            ["shield", "权限说明", root.interview ? "电脑端负责采集系统声音、麦克风和截图。权限异常时，先回到面试设置页检查波形。"
                                                  : "电脑端只负责截图，需要允许屏幕录制权限，全程不采集任何音频。"],
            ["phone", "手机端操作", root.interview ? "手机端开始高级模式后，填入左侧地址即可连接。连接成功后这里会显示手机已连接。"
                                                   : "手机端进入笔试辅助后，点击“扫码连接电脑”扫描左侧二维码。连接成功后这里会显示手机已连接。"]]
        if (!root.interview)
            list.push(["privacy", "截图范围与网络", "当前只发送主屏完整截图，题目区域由手机裁剪。配对地址属于敏感信息，请仅在可信局域网内使用。"])
        return list
    }

    objectName: "pc-relay-guide"
    spacing: 16

    PcRelayHowItWorks {
        width: parent.width
        interview: root.interview
    }
    Rectangle { width: parent.width; height: 1; color: AppTheme.border }
    Repeater {
        model: root.blocks
        delegate: Item {
            id: block
            required property var modelData
            width: root.width
            height: Math.max(blockIcon.height, blockTexts.implicitHeight)
            Rectangle {
                id: blockIcon
                width: 36
                height: 36
                radius: 10
                color: "#FBF9F6"
                AppIcon { anchors.centerIn: parent; name: block.modelData[0]; size: 18; color: AppTheme.ink }
            }
            Column {
                id: blockTexts
                x: blockIcon.width + 12
                width: parent.width - blockTexts.x
                spacing: 4
                Text {
                    width: parent.width
                    text: block.modelData[1]
                    font: AppTheme.fixedFont(14, 700)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: block.modelData[2]
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
