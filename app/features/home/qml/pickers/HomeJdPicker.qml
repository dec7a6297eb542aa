pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's job picker over a selector for the attached job: a chosen analysis becomes the job
// through Home's controller; "新建 JD 分析" opens the job-description page. Without a selector
// (no source of analyses) it closes at once.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    property InterviewJdSelector selector: null

    Component.onCompleted: {
        root.selector = root.screenState.createJdSelector(root)
        if (root.selector)
            dialog.open()
        else
            Qt.callLater(root.closed)
    }

    JdSelectorDialog {
        id: dialog
        selector: root.selector
        onSelected: (attemptId, title) => root.controller.selectJobAttachment(attemptId, title)
        onCreateRequested: root.screenState.createJob()
        onClosed: Qt.callLater(root.closed)
    }
}
