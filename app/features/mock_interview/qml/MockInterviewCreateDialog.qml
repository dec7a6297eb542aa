pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// "生成面试计划" over the workbench: the form without its heading. Its links close it with their
// destination, which the workbench opens once the dialog has fully closed; it also closes by
// itself when the plan it watched is ready.
AdaptiveAppDialog {
    id: root

    required property MockInterviewCreateFormState formState
    // "resumes", "jdAnalysis" or "" when closed otherwise.
    property string destination

    signal dismissed(string destination)

    objectName: "mock-create-dialog"
    title: "生成面试计划"
    icon: "chat_bubble"
    maxWidth: 580
    maxHeight: 760
    scrollable: true
    showCloseButton: true
    closeToolTip: "关闭"

    onAboutToShow: root.destination = ""
    onClosed: root.dismissed(root.destination)

    Connections {
        target: root.formState
        function onResumesRequested() {
            root.destination = "resumes"
            root.close()
        }
        function onJdAnalysisRequested() {
            root.destination = "jdAnalysis"
            root.close()
        }
        function onCloseRequested() {
            root.close()
        }
    }

    MockCreateForm {
        width: parent.width
        formState: root.formState
        showHeading: false
    }
}
