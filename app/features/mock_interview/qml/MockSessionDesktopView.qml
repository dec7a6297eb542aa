// Not bound: its components are created by Loaders.
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.MockInterview

// Wide window, with reference answers: the questions (248), the selected question with its answer
// under the turn strip, and the transcript (300). A new question is selected when it arrives.
Rectangle {
    id: root

    required property MockSessionView session
    property string title

    readonly property int questionCount: root.session.questionCount
    property int selected: root.session.questionCount - 1
    property int seenCount: root.session.questionCount
    readonly property var selectedQuestion: root.selected >= 0 && root.selected < root.questionCount
                                            ? root.session.questions[root.selected] : null
    readonly property var selectedTag: root.selectedQuestion ? root.session.questionTags[root.selectedQuestion.id] : undefined

    signal backRequested()

    objectName: "mock-session-desktop-view"
    color: AppTheme.pageBackground

    onQuestionCountChanged: {
        if (root.questionCount > root.seenCount) {
            root.seenCount = root.questionCount
            root.selected = root.questionCount - 1
        }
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
            questions: root.session.questionRows
            selectedIndex: root.selected
            askingText: root.session.interviewerAsking ? "面试官正在提问…" : ""
            onSelected: index => root.selected = index
        }
        CopilotDesktopAnswerCard {
            objectName: "mock-session-answer-card"
            anchors.left: questionColumn.right
            anchors.leftMargin: 20
            anchors.right: transcriptColumn.left
            anchors.rightMargin: 20
            height: parent.height
            question: root.selectedQuestion
            emptyText: "面试官问完，问题和答案会出现在这里\n答案按你的简历和目标岗位生成"
            tag: root.selectedTag ? root.selectedTag.label : ""
            tagAccent: root.selectedTag ? root.selectedTag.accent : false
            tagIcon: root.selectedTag ? (root.selectedTag.accent ? "auto_awesome" : "history") : ""
            waiting: root.session.followingUp && root.selected === root.questionCount - 1
            headerStrip: Component {
                MockDesktopTurnStrip { session: root.session }
            }
        }
        CopilotDesktopTranscriptColumn {
            id: transcriptColumn
            anchors.right: parent.right
            width: 300
            height: parent.height
            lines: root.session.transcriptRows
            signature: root.session.transcriptSignature
            emptyText: "对话开始后，你和面试官说的话会显示在这里。"
        }
    }
}
