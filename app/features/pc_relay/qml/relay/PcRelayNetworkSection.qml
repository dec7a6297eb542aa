pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// Which of the computer's interfaces the relay binds on: a refresh, the single candidate or the
// drop-down of several, the network's error and a hint.
Column {
    id: root

    required property PcRelayViewModel viewModel
    readonly property var vm: root.viewModel
    readonly property bool running: root.vm.state === PcRelayViewModel.Running
    readonly property bool busy: root.vm.state === PcRelayViewModel.Starting || root.vm.state === PcRelayViewModel.Stopping
                                 || root.vm.screenshotCheckRunning || root.vm.networkCheckRunning
    readonly property int count: root.vm.candidateLabels.length

    objectName: "pc-relay-network-section"
    spacing: 8

    Item {
        width: parent.width
        height: 32
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "电脑网络接口"
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
        }
        AppButton {
            objectName: "pc-relay-refresh-interfaces"
            visible: !root.running
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "刷新"
            icon.name: "sync"
            variant: AppButton.Variant.Text
            compact: true
            hasAction: !root.busy
            Accessible.name: "刷新电脑网络接口"
            onClicked: root.vm.refreshNetwork()
        }
    }
    Text {
        objectName: "pc-relay-network-checking"
        visible: root.vm.networkCheckRunning || !root.vm.candidatesLoaded
        width: parent.width
        text: "正在检查网络接口…"
        font: AppTheme.fixedFont(13)
        color: AppTheme.secondaryText
    }
    Text {
        objectName: "pc-relay-network-error"
        visible: !root.vm.networkCheckRunning && root.vm.candidatesLoaded && root.vm.networkErrorText !== ""
        width: parent.width
        text: root.vm.networkErrorText
        font: AppTheme.fixedFont(13)
        color: AppTheme.error
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "pc-relay-network-value"
        visible: !root.vm.networkCheckRunning && root.vm.candidatesLoaded && root.vm.networkErrorText === ""
                 && (root.count === 1 || root.running)
        width: parent.width
        text: root.vm.selectedIndex >= 0 ? root.vm.candidateLabels[root.vm.selectedIndex] : root.vm.address
        font: AppTheme.fixedFont(14)
        color: AppTheme.ink
        elide: Text.ElideRight
    }
    PcRelayNetworkChooser {
        visible: !root.vm.networkCheckRunning && root.vm.candidatesLoaded && root.vm.networkErrorText === ""
                 && root.count > 1 && !root.running
        width: Math.min(parent.width, 480)
        labels: root.vm.candidateLabels
        selectedIndex: root.vm.selectedIndex
        enabled: !root.busy
        onChosen: index => root.vm.selectNetworkAt(index)
    }
    Text {
        objectName: "pc-relay-network-hint"
        visible: root.count > 0
        width: parent.width
        text: root.running ? "切换 Wi-Fi 或 VPN 后，请先停止服务，再重新选择网络接口。"
                           : (root.count === 1 ? "确认此地址属于手机可访问的可信网络。"
                                               : "请选择手机所在的可信网络；VPN 或虚拟网卡仅在手机也能访问时使用。")
        font: AppTheme.fixedFont(12)
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
    }
}
