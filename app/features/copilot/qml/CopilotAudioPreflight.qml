pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The audio preflight panel wired to the copilot view model's desktop sound check: reads the
// permissions when shown, asks for them (and then checks) or starts the check.
//
// Home: `CopilotAudioPreflight { viewModel: vm; width: … }`.
AudioPreflightPanel {
    id: root

    property CopilotViewModel viewModel

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    Component.onCompleted: bridge.checkAudioPermissions()

    permissionStatusRead: bridge.audioPermissionsRead
    permissionsGranted: root.viewModel ? root.viewModel.nativeAudioPermissionsReady : false
    systemGranted: bridge.screenCaptureGranted
    microphoneGranted: bridge.microphoneGranted
    microphonePresent: bridge.microphonePresent
    checking: root.viewModel ? root.viewModel.nativeAudioCheckRunning : false
    systemHeard: root.viewModel ? root.viewModel.nativeSystemAudioDetected : false
    microphoneHeard: root.viewModel ? root.viewModel.nativeMicrophoneAudioDetected : false
    systemLevel: root.viewModel ? root.viewModel.nativeSystemAudioLevel : 0
    microphoneLevel: root.viewModel ? root.viewModel.nativeMicrophoneAudioLevel : 0
    errorText: root.viewModel ? root.viewModel.nativeAudioCheckError : ""
    onRequestPermissions: bridge.requestAudioPermissions()
    onStartCheck: bridge.startAudioCheck()
}
