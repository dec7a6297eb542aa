pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Home
import Velmotin.Interview

// "这场可能会问": up to three questions of the chosen job's or resume's analysis, a skeleton while
// loading, or one line with the one action that helps.
Column {
    id: root

    required property LikelyQuestionsViewModel viewModel
    property bool wide: false
    // The questions that already have an answer in the knowledge base (null: none are marked).
    property KnowledgeBaseQuestionIndex savedAnswers: null
    readonly property string place: root.wide ? "左边" : "上面"
    readonly property int state: root.viewModel ? root.viewModel.state : 0

    signal openQuestion(var question)
    signal openFullAnalysis()
    signal importResume()
    signal analyzeResume()
    signal createJob()
    signal writeAnswer(var question)

    objectName: "likely-questions"
    spacing: 0

    Text {
        text: "这场可能会问"
        font.pixelSize: root.wide ? 15 : 17
        font.weight: Font.Bold
        color: "#17120E"
    }

    // Loading (0) and analysing (4) show the skeleton.
    Column {
        visible: root.state === 4
        width: root.width
        Item { width: 1; height: 4 }
        SourceLine {}
        Item { width: 1; height: 16 }
        Row {
            spacing: 10
            Spinner { width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "likely-analyzing"
                text: root.viewModel && root.viewModel.source === 0 ? "正在分析这个岗位，好了会自动显示" : "正在分析这份简历，好了会自动显示"
                font.pixelSize: 14
                color: "#46403A"
            }
        }
    }
    Item { width: 1; height: 20; visible: root.state === 0 || root.state === 4 }
    Repeater {
        model: root.state === 0 || root.state === 4 ? 3 : 0
        delegate: Item {
            width: root.width
            height: 72
            Rectangle { y: 14; width: parent.width * 0.2; height: 12; radius: 4; color: "#F3EFE9" }
            Rectangle { y: 36; width: parent.width; height: 18; radius: 4; color: "#F3EFE9" }
            Rectangle { y: 62 - 4; width: parent.width * 0.5; height: 0; radius: 4; color: "#F3EFE9" }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#ECE7E1" }
        }
    }

    // Ready with questions.
    Column {
        visible: root.state === 7 && root.viewModel.questions.length > 0
        width: root.width
        Item { width: 1; height: 4 }
        SourceLine {}
        Text {
            width: parent.width
            text: "写下你的回答会存进知识库，面试时 AI 照你的说法答"
            font.pixelSize: 12
            lineHeight: 1.6
            color: "#46403A"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Repeater {
            model: root.state === 7 ? root.viewModel.questions : []
            delegate: Item {
                id: tile
                required property var modelData
                // Read again whenever the index tells of a change (its revision grows).
                readonly property bool saved: root.savedAnswers !== null && root.savedAnswers.revision >= 0
                                              && root.savedAnswers.contains(tile.modelData.text)
                objectName: "likely-question"
                width: root.width
                height: tileColumn.implicitHeight + 24
                Column {
                    id: tileColumn
                    y: 12
                    width: parent.width
                    spacing: 4
                    Text {
                        visible: tile.modelData.topic.trim() !== ""
                        width: parent.width
                        text: tile.modelData.topic
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: "#46403A"
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    T.AbstractButton {
                        id: questionButton
                        objectName: "likely-question-button"
                        width: parent.width - 24
                        text: tile.modelData.text
                        Accessible.name: questionButton.text
                        focusPolicy: Qt.TabFocus
                        padding: 0
                        implicitHeight: questionText.implicitHeight
                        onClicked: root.openQuestion(tile.modelData)
                        background: FocusRing {
                            control: questionButton
                            controlRadius: 2
                            shown: questionButton.visualFocus
                        }
                        contentItem: Text {
                            id: questionText
                            text: questionButton.text
                            font.pixelSize: 15
                            lineHeight: 1.55
                            color: "#17120E"
                            wrapMode: Text.Wrap
                            Accessible.ignored: true
                        }
                    }
                    Item { width: 1; height: 4 }
                    TextLink {
                        objectName: "likely-write-answer"
                        visible: !tile.saved
                        text: "写我的回答"
                        // One link a question: its name says which.
                        Accessible.name: "写我的回答：" + tile.modelData.text
                        activeColor: "#B0512E"
                        onClicked: root.writeAnswer(tile.modelData)
                    }
                    Row {
                        objectName: "likely-answer-saved"
                        visible: tile.saved
                        spacing: 4
                        Accessible.role: Accessible.StaticText
                        Accessible.name: savedText.text
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check_circle"
                            size: 14
                            color: "#0A6E3A"
                        }
                        Text {
                            id: savedText
                            anchors.verticalCenter: parent.verticalCenter
                            text: "我的回答已存进知识库"
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: "#0A6E3A"
                            Accessible.ignored: true
                        }
                    }
                }
                AppIcon {
                    anchors.right: parent.right
                    y: 30
                    name: "chevron_right"
                    size: 18
                    color: "#6B645D"
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#ECE7E1" }
            }
        }
        Item { width: 1; height: 14 }
        TextLink {
            objectName: "likely-full-analysis"
            text: "看完整分析 · 共 " + (root.viewModel ? root.viewModel.totalCount : 0) + " 个问题 →"
            activeColor: "#B0512E"
            onClicked: root.openFullAnalysis()
        }
    }

    // One line and its action.
    Column {
        readonly property var empty: {
            switch (root.state) {
            case 1: return { text: "导入简历后，这里会列出面试官最可能问你的问题。", action: "导入简历", run: root.importResume }
            case 2: return { text: "分析这份简历后，这里会列出面试官最可能问你的问题。", action: "分析简历", run: root.analyzeResume }
            case 3: return { text: "这个岗位的分析是旧版的，没有预测问题。重新添加这个岗位，就能看到可能会问的题。", action: "重新添加岗位", run: root.createJob }
            case 5: return root.viewModel.source === 0
                    ? { text: "这个岗位没分析成功。重新添加一次，分析好后这里会列出可能会问的题。", action: "重新添加岗位", run: root.createJob }
                    : { text: "这份简历没分析成功。重新分析后，这里会列出可能会问的题。", action: "重新分析", run: root.analyzeResume }
            case 6: return { text: "没读到分析结果，检查网络后重试。", action: "重试", run: function() { root.viewModel.reload(true) } }
            case 7: return root.viewModel.questions.length === 0
                    ? { text: "这次分析没有列出问题。", action: "看完整分析", run: root.openFullAnalysis } : null
            default: return null
            }
        }
        visible: empty !== null
        width: root.width
        Item { width: 1; height: 16 }
        Text {
            objectName: "likely-explanation"
            width: parent.width
            text: parent.empty ? parent.empty.text : ""
            font.pixelSize: 14
            lineHeight: 1.6
            color: "#46403A"
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        AppButton {
            objectName: "likely-action"
            compact: true
            variant: AppButton.Variant.Secondary
            label: parent.empty ? parent.empty.action : ""
            onClicked: parent.empty.run()
        }
    }

    component SourceLine: Text {
        width: root.width
        text: root.viewModel && root.viewModel.source === 0 ? "来自" + root.place + "这个岗位的分析，换岗位会跟着变"
                                                            : "来自" + root.place + "这份简历的分析，换简历会跟着变"
        font.pixelSize: 12
        lineHeight: 1.6
        color: "#46403A"
        wrapMode: Text.Wrap
    }
}
