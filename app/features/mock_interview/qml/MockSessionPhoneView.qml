pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.MockInterview

// Narrow window, with reference answers: one question and its answer per page, the newest page
// shown when a question arrives, and the turn bar at the bottom.
Rectangle {
    id: root

    required property MockSessionView session

    readonly property int questionCount: root.session.questionCount
    // The page shown, and the number of questions last seen (a new one moves to the last page).
    property int page: Math.max(0, root.session.questionCount - 1)
    property int seenCount: root.session.questionCount

    signal backRequested()
    signal transcriptRequested()
    signal questionListRequested()

    objectName: "mock-session-phone-view"
    color: AppTheme.pageBackground

    onQuestionCountChanged: {
        if (root.questionCount > root.seenCount) {
            root.seenCount = root.questionCount
            root.page = root.questionCount - 1
            Qt.callLater(root.turnToPage)
        }
    }
    Component.onCompleted: Qt.callLater(() => pager.positionViewAtIndex(root.page, ListView.Beginning))

    function turnToPage(): void {
        if (pager.width <= 0) {
            return
        }
        turn.stop()
        turn.to = root.page * pager.width
        turn.start()
    }
    // From the question list: at once, without animation.
    function jumpTo(index: int): void {
        turn.stop()
        root.page = index
        pager.positionViewAtIndex(index, ListView.Beginning)
    }

    CopilotPhoneTopBar {
        id: topBar
        width: root.width
        live: true
        endTime: root.session.deadline
        current: root.questionCount > 0 ? root.page + 1 : 0
        total: root.questionCount
        hasSettings: false
        hasStart: false
        ending: root.session.ending
        onBackRequested: root.backRequested()
        onEndRequested: root.session.end()
        onQuestionListRequested: root.questionListRequested()
    }

    MockSessionEmptyState {
        anchors.centerIn: pager
        availableWidth: root.width - 48
        visible: root.questionCount === 0
    }

    ListView {
        id: pager
        objectName: "mock-session-pager"
        anchors.top: topBar.bottom
        anchors.bottom: turnBar.top
        width: root.width
        visible: root.questionCount > 0
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.session.questionRows
        onMovementEnded: root.page = Math.max(0, Math.min(root.questionCount - 1, Math.round(pager.contentX / Math.max(1, pager.width))))
        delegate: CopilotQaPage {
            id: page
            required property int index
            required property var questionView
            readonly property var tagInfo: root.session.questionTags[page.questionView.id]
            objectName: "mock-session-page-" + page.index
            width: pager.width
            height: pager.height
            question: page.questionView
            current: page.index === root.page
            tag: page.tagInfo ? page.tagInfo.label : ""
            tagAccent: page.tagInfo ? page.tagInfo.accent : false
            tagIcon: page.tagInfo ? (page.tagInfo.accent ? "auto_awesome" : "history") : ""
            opacity: root.session.followingUp && page.index === root.questionCount - 1 ? 0.45 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        NumberAnimation {
            id: turn
            target: pager
            property: "contentX"
            duration: 320
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
        }
    }

    MockPhoneTurnBar {
        id: turnBar
        anchors.bottom: parent.bottom
        width: root.width
        session: root.session
        onTranscriptRequested: root.transcriptRequested()
    }
}
