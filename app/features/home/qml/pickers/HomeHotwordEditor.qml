pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's professional-terms editor (a failed load is retried first).
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the editor and its message have gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: editor.open()

    HotwordEditor {
        id: editor
        anchors.fill: parent
        viewModel: root.copilot
        onGone: Qt.callLater(root.closed)
    }
}
