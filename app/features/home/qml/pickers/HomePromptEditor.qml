pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's answer-prompt list (add, edit, delete, select).
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the editor has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: editor.open()

    AnswerPromptEditor {
        id: editor
        anchors.fill: parent
        viewModel: root.copilot
        onClosed: Qt.callLater(root.closed)
    }
}
