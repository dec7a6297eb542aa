pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.MockInterview

// Wide window, without reference answers: the turn stage in a card, and the transcript rail
// beside it while the top bar's toggle shows it (hidden at first).
Rectangle {
    id: root

    required property MockSessionView session
    property string title
    property bool transcriptShown: false

    signal backRequested()

    objectName: "mock-stage-desktop-view"
    color: AppTheme.pageBackground

    function toggleTranscript(): void {
        root.transcriptShown = !root.transcriptShown
    }

    CopilotDesktopTopBar {
        id: topBar
        width: root.width
        title: root.title
        live: true
        endTime: root.session.deadline
        ending: root.session.ending
        hasSettings: false
        hasStart: false
        onBackRequested: root.backRequested()
        onEndRequested: root.session.end()
        extraActions: [
            AppButton {
                id: toggle
                objectName: "mock-interview-toggle-transcript"
                compact: true
                checked: root.transcriptShown
                down: root.transcriptShown || toggle.pressed
                Accessible.checkable: true
                Accessible.checked: root.transcriptShown
                label: "对话记录"
                icon.name: "chat_bubble"
                variant: AppButton.Variant.Secondary
                onClicked: root.toggleTranscript()
            }
        ]
    }

    Rectangle {
        objectName: "mock-stage-card"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: rail.visible ? rail.left : parent.right
        anchors.margins: 20
        anchors.topMargin: 4
        radius: 16
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        MockTurnStage {
            objectName: "mock-interview-live-primary-stage"
            anchors.fill: parent
            session: root.session
        }
    }
    CopilotDesktopTranscriptColumn {
        id: rail
        objectName: "mock-interview-live-transcript-rail"
        visible: root.transcriptShown
        anchors.top: topBar.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        width: 300
        lines: root.session.transcriptRows
        signature: root.session.transcriptSignature
        emptyText: "对话开始后，你和面试官说的话会显示在这里。"
        closable: true
        // The close button hides with the rail: the keyboard focus goes to the toggle that opens
        // it again, where a reader's user hears what was closed.
        onCloseRequested: {
            root.toggleTranscript()
            toggle.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
}
