import QtQuick
import Velmotin.Copilot
import Velmotin.PcRelay

// The interview relay's sound check before it starts: both sources' permissions and waveforms.
AudioPreflightPanel {
    id: root

    required property PcRelayViewModel viewModel

    objectName: "pc-relay-audio-preflight"
    permissionsGranted: root.viewModel.systemAudioGranted && root.viewModel.microphoneGranted
    permissionStatusRead: root.viewModel.audioPermissionChecked
    systemGranted: root.viewModel.systemAudioGranted
    microphoneGranted: root.viewModel.microphoneGranted
    microphonePresent: root.viewModel.microphoneDevicePresent
    checking: root.viewModel.audioCheckRunning
    systemHeard: root.viewModel.systemHeard
    microphoneHeard: root.viewModel.microphoneHeard
    systemLevel: root.viewModel.systemLevel
    microphoneLevel: root.viewModel.microphoneLevel
    errorText: root.viewModel.audioErrorText
    title: "音频权限与检测"
    description: "转发服务需要同时采集系统声音和麦克风。启动服务前先确认两路音频都有波形。"
    onRequestPermissions: root.viewModel.requestAudio()
    onStartCheck: root.viewModel.checkAudio()
}
