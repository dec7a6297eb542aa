pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's resume picker: the chosen resume goes through Home's controller, which also remembers it
// for the next interview.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: picker.open()

    ResumePicker {
        id: picker
        viewModel: root.copilot
        applyToViewModel: false
        onResumeSelected: resumeId => root.controller.selectResumeById(resumeId)
        onClosed: Qt.callLater(root.closed)
    }
}
