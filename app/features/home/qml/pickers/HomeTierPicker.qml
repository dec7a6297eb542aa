pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's answer-model picker; the picker applies the tier to the copilot itself.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: picker.open()

    ModelTierPicker {
        id: picker
        viewModel: root.copilot
        listCeiling: 0
        onClosed: Qt.callLater(root.closed)
        // No tier yet: no dialog either, so nothing else would close this.
        onFailed: Qt.callLater(root.closed)
    }
}
