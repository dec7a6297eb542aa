import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// The relay's state as a badge. An interview relay names the connected phone's address: it has no
// credential, so the user sees which device receives the PC's sound.
AppBadge {
    id: root

    required property PcRelayViewModel viewModel
    readonly property int state: root.viewModel.state

    objectName: "pc-relay-status-badge"
    label: {
        if (root.state === PcRelayViewModel.Running && root.viewModel.phoneConnected)
            return root.viewModel.interview && root.viewModel.phoneAddress !== ""
                    ? "手机已连接 · " + root.viewModel.phoneAddress : "手机已连接"
        if (root.state === PcRelayViewModel.Running && root.viewModel.requiresSecurePairingRefresh)
            return "需要重新配对"
        if (root.state === PcRelayViewModel.Running)
            return "等待手机连接"
        if (root.state === PcRelayViewModel.Starting)
            return "正在启动"
        if (root.state === PcRelayViewModel.Stopping)
            return "正在停止"
        if (root.state === PcRelayViewModel.Failed)
            return "启动失败"
        return "未启动"
    }
    tone: {
        if (root.state === PcRelayViewModel.Running && root.viewModel.phoneConnected)
            return AppBadge.Tone.Live
        if (root.state === PcRelayViewModel.Running)
            return AppBadge.Tone.Warning
        if (root.state === PcRelayViewModel.Failed)
            return AppBadge.Tone.Danger
        return AppBadge.Tone.Neutral
    }
    icon: {
        if (root.state === PcRelayViewModel.Running && root.viewModel.requiresSecurePairingRefresh && !root.viewModel.phoneConnected)
            return "cloud_off"
        if (root.state === PcRelayViewModel.Running)
            return "phone"
        if (root.state === PcRelayViewModel.Starting)
            return "play"
        if (root.state === PcRelayViewModel.Stopping)
            return "close"
        if (root.state === PcRelayViewModel.Failed)
            return "error"
        return "remove"
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label
}
