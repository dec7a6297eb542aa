pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmotin.Core
import Velmotin.PcRelay

// The relay's status, start and stop, network, errors and pairing. The wide form adds a title,
// the description, the permission check and what the relay carries.
Column {
    id: root

    required property PcRelayScreenState screenState
    property bool compact: true
    readonly property PcRelayViewModel vm: root.screenState.viewModel
    readonly property bool failed: root.vm.state === PcRelayViewModel.Failed
    readonly property bool running: root.vm.state === PcRelayViewModel.Running

    spacing: 16

    RowLayout {
        objectName: "pc-relay-status-row"
        visible: root.compact
        width: parent.width
        PcRelayStatusBadge {
            objectName: root.compact ? "pc-relay-status-badge" : ""
            viewModel: root.vm
        }
        Item { Layout.fillWidth: true }
        PcRelayStartStopButton {
            objectName: root.compact ? (root.running ? "pc-relay-stop" : "pc-relay-start") : ""
            viewModel: root.vm
            compact: true
        }
    }
    // The wide form's head: the icon box, the badge with the phone's note, the title and the
    // description (wrapping in the room the button leaves), and the button at the far end.
    Item {
        objectName: "pc-relay-status-head"
        visible: !root.compact
        width: parent.width
        height: Math.max(statusIcon.height, headTexts.implicitHeight, headButton.height)
        Rectangle {
            id: statusIcon
            width: 46
            height: 46
            radius: 12
            color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
            AppIcon { anchors.centerIn: parent; name: "desktop"; size: 22; color: AppTheme.accent }
        }
        Column {
            id: headTexts
            x: statusIcon.width + 14
            width: headButton.x - 14 - headTexts.x
            spacing: 6
            Flow {
                width: parent.width
                spacing: 8
                PcRelayStatusBadge {
                    id: headBadge
                    objectName: !root.compact ? "pc-relay-status-badge" : ""
                    viewModel: root.vm
                }
                Text {
                    objectName: "pc-relay-phone-joined"
                    visible: root.vm.phoneConnected
                    height: Math.max(implicitHeight, headBadge.height)
                    verticalAlignment: Text.AlignVCenter
                    text: root.vm.interview ? "手机端高级模式已接入" : "手机端笔试已接入"
                    font: AppTheme.fixedFont(13)
                    color: "#FF0A6E3A"
                }
            }
            Text {
                width: parent.width
                text: "电脑端转发服务"
                font: AppTheme.fixedFont(18, 700)
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "pc-relay-status-description"
                width: parent.width
                text: root.vm.interview ? "服务启动后，手机可以通过局域网连接这台电脑，继续使用电脑采集到的音频和截图。"
                                        : "服务启动后，手机可以通过局域网连接这台电脑，请求电脑的屏幕截图来做笔试题。"
                font: AppTheme.fixedFont(13)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        PcRelayStartStopButton {
            id: headButton
            objectName: !root.compact ? (root.running ? "pc-relay-stop" : "pc-relay-start") : ""
            x: parent.width - width
            viewModel: root.vm
        }
    }
    PcRelayNetworkSection {
        width: parent.width
        viewModel: root.vm
    }
    Text {
        objectName: "pc-relay-error"
        visible: root.failed && root.vm.errorText !== ""
        width: parent.width
        text: root.vm.errorText
        font: AppTheme.fixedFont(13)
        color: AppTheme.error
        wrapMode: Text.Wrap
    }
    PcRelayAudioPreflight {
        visible: !root.compact && root.vm.canPreflightAudio
        width: parent.width
        viewModel: root.vm
    }
    PcRelayScreenshotPreflight {
        visible: !root.compact && root.vm.canPreflightScreenshot
        width: parent.width
        viewModel: root.vm
    }
    PcRelayPairingSection {
        width: parent.width
        screenState: root.screenState
        compact: root.compact
    }
    Text {
        objectName: "pc-relay-error-below"
        visible: !root.failed && root.vm.errorText !== ""
        width: parent.width
        text: root.vm.errorText
        font: AppTheme.fixedFont(13)
        color: AppTheme.error
        wrapMode: Text.Wrap
    }
    Rectangle { visible: !root.compact; width: parent.width; height: 1; color: AppTheme.border }
    Flow {
        objectName: "pc-relay-capabilities"
        visible: !root.compact
        width: parent.width
        spacing: 24
        Repeater {
            model: root.vm.interview ? [["desktop", "系统声音", "视频会议里的面试官声音"], ["mic", "麦克风", "你的回答声音"],
                                        ["document", "截图", "手机端发起识别时回传"]]
                                     : [["document", "截图", "手机端发起识别时回传"]]
            delegate: Row {
                id: capability
                required property var modelData
                spacing: 8
                AppIcon { name: capability.modelData[0]; size: 18; color: AppTheme.accent }
                Column {
                    Text { text: capability.modelData[1]; font: AppTheme.fixedFont(13, 700); color: AppTheme.ink }
                    Text { text: capability.modelData[2]; font: AppTheme.fixedFont(12); color: AppTheme.secondaryText }
                }
            }
        }
    }
}
