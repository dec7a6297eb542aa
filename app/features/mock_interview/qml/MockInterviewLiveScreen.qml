// Not bound: its components are created by Loaders.
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.MockInterview

// The live mock interview: the preflight card, then one of four session layouts (reference
// answers or the turn stage, narrow or wide; a resize across 980 switches at once), then the
// failure or end panel. Every decision is the screen state's; this only shows it.
Rectangle {
    id: root

    required property MockInterviewLiveScreenState screenState

    readonly property MockInterviewLiveScreenState st: root.screenState
    readonly property bool expanded: AppLayout.usesExpandedContent(root.width)
    readonly property bool inSession: root.st.layout === MockInterviewLiveScreenState.Session

    objectName: "mock-interview-live-screen"
    color: AppTheme.pageBackground

    // Escape and the system back leave as the screen's back arrows do: at once outside a running
    // session (the preflight, the failure and end panels), after "结束面试？" in one.
    Keys.onBackPressed: event => {
        event.accepted = true
        root.st.handleLeave()
    }

    function openTranscript(): void {
        transcriptSheet.open()
    }
    function openQuestions(): void {
        questionSheet.open()
    }

    MockInterviewTopBar {
        id: topBar
        visible: !root.inSession
        width: root.width
        title: root.st.title
        onBackRequested: root.st.handleLeave()
    }

    Loader {
        objectName: "mock-interview-panel"
        active: !root.inSession
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: root.width
        sourceComponent: root.st.layout === MockInterviewLiveScreenState.Failure ? failurePanel
                         : root.st.layout === MockInterviewLiveScreenState.Ended ? endedPanel : preflightCard
    }
    Component {
        id: preflightCard
        MockPreflightCard {
            screenState: root.st
            expanded: root.expanded
        }
    }
    Component {
        id: failurePanel
        MockSessionFailurePanel {
            failureTitle: root.st.failureTitle
            failureMessage: root.st.failureMessage
            offersSettings: root.st.failureOffersSettings
            doneLabel: root.st.failureDoneLabel
            onDoneRequested: root.st.closeScreen()
            onSettingsRequested: root.st.openMicrophoneSettings()
        }
    }
    Component {
        id: endedPanel
        MockSessionEndedPanel {
            onDoneRequested: root.st.closeScreen()
            onTranscriptRequested: root.openTranscript()
        }
    }

    Loader {
        id: session
        objectName: "mock-interview-session"
        anchors.fill: parent
        active: root.inSession && root.st.session !== null
        sourceComponent: root.st.answersLayout ? (root.expanded ? sessionDesktop : sessionPhone)
                                               : (root.expanded ? stageDesktop : stagePhone)
    }
    Component {
        id: sessionPhone
        MockSessionPhoneView {
            session: root.st.session
            onBackRequested: root.st.handleLeave()
            onTranscriptRequested: root.openTranscript()
            onQuestionListRequested: root.openQuestions()
        }
    }
    Component {
        id: sessionDesktop
        MockSessionDesktopView {
            session: root.st.session
            title: root.st.title
            onBackRequested: root.st.handleLeave()
        }
    }
    Component {
        id: stagePhone
        MockStagePhoneView {
            session: root.st.session
            onBackRequested: root.st.handleLeave()
            onTranscriptRequested: root.openTranscript()
        }
    }
    Component {
        id: stageDesktop
        MockStageDesktopView {
            session: root.st.session
            title: root.st.title
            onBackRequested: root.st.handleLeave()
        }
    }

    CopilotTranscriptSheet {
        id: transcriptSheet
        objectName: "mock-transcript-sheet"
        lines: root.st.session ? root.st.session.transcriptRows : null
        live: false
        onCopyRequested: text => root.st.copyLine(text, L.zh)
    }
    CopilotQuestionListSheet {
        id: questionSheet
        objectName: "mock-question-sheet"
        questions: root.st.session ? root.st.session.questionRows : null
        currentIndex: session.item && session.item.page !== undefined ? session.item.page : -1
        onChosen: index => {
            questionSheet.close()
            if (session.item && session.item.jumpTo) {
                session.item.jumpTo(index)
            }
        }
    }

    ConfirmDialog {
        id: endDialog
        objectName: "mock-interview-end-dialog"
        title: "结束面试？"
        noLabel: "取消"
        yesLabel: "结束面试"
        yesIsDanger: true
        onAnswered: yes => root.st.answerEndDialog(yes)
        onDismissed: root.st.answerEndDialog(false)
    }
    Connections {
        target: root.st
        function onEndDialogOpenChanged() {
            if (root.st.endDialogOpen) {
                endDialog.open()
            } else if (endDialog.opened || endDialog.visible) {
                endDialog.close()
            }
        }
    }
}
