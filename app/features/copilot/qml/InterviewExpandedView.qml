pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The desktop layout: the top bar over three columns — questions (248), the answer card, the
// transcript (300).
Rectangle {
    id: root

    required property InterviewScreenState screenState

    readonly property InterviewScreenState st: root.screenState
    // The top bar's session button (start, or end while live).
    readonly property alias sessionControl: topBar.sessionControl

    signal settingsRequested()

    objectName: "interview-expanded-view"
    color: AppTheme.pageBackground

    CopilotDesktopTopBar {
        id: topBar
        width: root.width
        title: root.st.title
        live: root.st.live
        startTime: root.st.viewModel.sessionStartedAt
        starting: root.st.starting
        pointsText: root.st.pointsText
        onBackRequested: root.st.handleBack()
        onStartRequested: root.st.startInterview()
        onEndRequested: root.st.requestEnd()
        onSettingsRequested: root.settingsRequested()
    }

    Item {
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        anchors.topMargin: 4

        CopilotDesktopQuestionColumn {
            id: questionColumn
            width: 248
            height: parent.height
            questions: root.st.questionRows
            selectedIndex: root.st.currentIndex
            unseenIds: root.st.unseenQuestionIds
            onSelected: index => root.st.selectQuestionIndex(index)
        }
        CopilotDesktopAnswerCard {
            anchors.left: questionColumn.right
            anchors.leftMargin: 20
            anchors.right: transcriptColumn.left
            anchors.rightMargin: 20
            height: parent.height
            question: root.st.selectedQuestion
            emptyText: root.st.answerEmptyText
            showInputBar: root.st.live
            submit: text => root.st.submitQuestion(text)
        }
        CopilotDesktopTranscriptColumn {
            id: transcriptColumn
            anchors.right: parent.right
            width: 300
            height: parent.height
            lines: root.st.transcriptRows
            signature: root.st.transcriptSignature
            live: root.st.live
            problemText: root.st.problemText
            transcribing: root.st.transcribing
            emptyText: root.st.transcriptEmptyText
        }
    }
}
