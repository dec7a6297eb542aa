pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's translation picker; the picker applies the translation itself.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: picker.open()

    LanguagePicker {
        id: picker
        viewModel: root.copilot
        translationMode: true
        onClosed: Qt.callLater(root.closed)
    }
}
