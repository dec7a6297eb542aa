pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.MockInterview

// Narrow window, without reference answers: the turn stage and the transcript button.
Rectangle {
    id: root

    required property MockSessionView session

    signal backRequested()
    signal transcriptRequested()

    objectName: "mock-stage-phone-view"
    color: AppTheme.pageBackground

    CopilotPhoneTopBar {
        id: topBar
        width: root.width
        live: true
        endTime: root.session.deadline
        current: 0
        total: 0
        hasQuestionList: false
        hasSettings: false
        hasStart: false
        ending: root.session.ending
        onBackRequested: root.backRequested()
        onEndRequested: root.session.end()
    }
    MockTurnStage {
        objectName: "mock-interview-live-primary-stage"
        anchors.top: topBar.bottom
        anchors.bottom: transcript.top
        width: root.width
        compact: true
        session: root.session
    }
    AppButton {
        id: transcript
        objectName: "mock-interview-open-transcript"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        label: "对话记录"
        icon.name: "chat_bubble"
        variant: AppButton.Variant.Secondary
        onClicked: root.transcriptRequested()
    }
}
