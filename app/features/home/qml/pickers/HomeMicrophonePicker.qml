pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's microphone row: the permission dialog, whose "设置" opens the system's settings.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: dialog.open()

    MicrophonePermissionDialog {
        id: dialog
        onOpenSettingsRequested: root.screenState.openMicrophoneSettings()
        onClosed: Qt.callLater(root.closed)
    }
}
