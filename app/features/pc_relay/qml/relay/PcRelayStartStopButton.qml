import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// "启动服务" / "重试启动" while the relay is not running, "停止服务" while it runs.
AppButton {
    id: root

    required property PcRelayViewModel viewModel
    readonly property bool running: root.viewModel.state === PcRelayViewModel.Running

    objectName: root.running ? "pc-relay-stop" : "pc-relay-start"
    label: root.running ? "停止服务" : (root.viewModel.state === PcRelayViewModel.Failed ? "重试启动" : "启动服务")
    variant: root.running ? AppButton.Variant.Secondary : AppButton.Variant.Primary
    icon.name: root.running ? "close" : "play"
    loading: root.viewModel.state === PcRelayViewModel.Starting
    hasAction: root.running ? !root.viewModel.screenshotCheckRunning && !root.viewModel.networkCheckRunning
                            : root.viewModel.canStartRelay
    onClicked: root.running ? root.viewModel.stopRelay() : root.viewModel.startRelay()
}
