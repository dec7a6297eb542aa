import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The current report: the summary card (the interviewer's first impression and the questions most
// likely to come first), the topics they will dig into, and the fundamentals that may come up. In
// the open layout (`partKeys` given) each part is keyed for the page around it. `openTopic` brings
// a topic to the top of the enclosing scrolling area.
Column {
    id: root

    // resumeAnalysisReportData(...).v5
    property var report: ({})
    // The report's action row at the bottom of the summary card, or none.
    property Component summaryFooter: null
    // Replaces the summary card: created with impression, firstQuestions (texts) and the report
    // view itself (call openFirstQuestion(i)).
    property Component summaryComponent: null
    property bool showDisclaimer: true
    // "ReportPart(ReportPartKind.topic, 2)" → object name of the wrapper; the open layout when set.
    property var partKeys: null
    // When set, opening a topic is handed to topicRequested() instead of scrolling.
    property bool hasTopicCallback: false
    property int initialTopicIndex: -1

    readonly property bool wide: root.width >= 640
    readonly property bool openLayout: root.partKeys !== null && root.partKeys !== undefined
    readonly property var topics: root.report.topics ?? []
    readonly property var firstQuestions: root.report.firstQuestions ?? []
    readonly property var checklist: root.report.checklist ?? []
    property bool initialPending: root.initialTopicIndex >= 0 && root.initialTopicIndex < root.topics.length

    signal topicRequested(int index)

    spacing: root.openLayout ? 40 : 20

    function partKey(kind: string, index: int): string {
        if (!root.openLayout)
            return ""
        return root.partKeys["ReportPart(ReportPartKind." + kind + ", " + index + ")"] ?? ""
    }

    function openFirstQuestion(i: int) {
        if (i >= 0 && i < root.firstQuestions.length)
            root.openTopic(root.firstQuestions[i].topicIndex)
    }

    function enclosingFlickable(item: Item): Item {
        for (let p = item.parent; p; p = p.parent) {
            if (p.contentY !== undefined && p.contentHeight !== undefined && p.flicking !== undefined)
                return p
        }
        return null
    }

    function openTopic(index: int) {
        if (root.hasTopicCallback) {
            root.topicRequested(index)
            return
        }
        if (index < 0 || index >= topicRepeater.count)
            return
        const target = topicRepeater.itemAt(index)
        if (!target)
            return
        if (root.openLayout && root.partKey("topic", index) === "")
            return
        const flick = root.enclosingFlickable(root)
        if (!flick)
            return
        const y = target.mapToItem(flick.contentItem, 0, 0).y
        const maxY = Math.max(0, flick.contentHeight - flick.height)
        scrollAnimation.stop()
        scrollAnimation.target = flick
        scrollAnimation.to = Math.max(0, Math.min(y, maxY)) + flick.originY
        scrollAnimation.duration = AppTheme.reducedMotion ? 0 : 320
        scrollAnimation.start()
    }

    NumberAnimation {
        id: scrollAnimation
        property: "contentY"
        easing.type: Easing.InOutCubic
    }

    // Once, after the first frame.
    Connections {
        target: root.Window.window
        enabled: root.initialPending
        function onFrameSwapped() {
            root.initialPending = false
            root.openTopic(root.initialTopicIndex)
        }
    }

    // The summary.
    Item {
        objectName: root.partKey("summary", 0)
        width: root.width
        height: summaryLoader.item ? summaryLoader.item.implicitHeight : 0
        Loader {
            id: summaryLoader
            width: parent.width
            sourceComponent: root.summaryComponent !== null ? root.summaryComponent : summaryCard
            // A summary of the host's own gets the impression, the first questions' texts and this
            // view, whose openFirstQuestion(i) opens the topic of the i-th of them.
            onLoaded: {
                if (root.summaryComponent === null)
                    return
                summaryLoader.item.impression = Qt.binding(() => root.report.impression ?? "")
                summaryLoader.item.firstQuestions = Qt.binding(() => root.firstQuestions.map(q => q.text))
                summaryLoader.item.reportView = root
            }
        }
    }
    Component {
        id: summaryCard
        Rectangle {
            objectName: "resume-analysis-v5-summary"
            implicitHeight: summaryColumn.implicitHeight + 2 * pad
            readonly property real pad: root.wide ? 28 : 18
            radius: 18
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            Column {
                id: summaryColumn
                x: parent.pad
                y: parent.pad
                width: parent.width - 2 * parent.pad
                spacing: 12
                Text {
                    width: parent.width
                    text: L.t("面试官读完这份简历的第一印象", "The interviewer's first impression of this resume")
                    font: AppTheme.labelMedium
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "resume-analysis-v5-impression"
                    visible: (root.report.impression ?? "") !== ""
                    width: parent.width
                    text: root.report.impression ?? ""
                    font: root.wide ? AppTheme.headlineSmall : AppTheme.titleLarge
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
                Flow {
                    visible: root.firstQuestions.length > 0
                    width: parent.width
                    spacing: 8
                    Text {
                        objectName: "resume-analysis-v5-first-questions-heading"
                        text: ResumeAnalysisText.firstQuestionsHeading(L.zh, root.firstQuestions.length)
                        font: AppTheme.titleSmall
                        color: AppTheme.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        text: L.t("点开看怎么答", "Tap to see how to answer")
                        font: AppTheme.bodySmall
                        color: AppTheme.mutedText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: root.firstQuestions
                        delegate: ResumeAnalysisFirstQuestionRow {
                            required property var modelData
                            required property int index
                            objectName: "resume-analysis-v5-first-question-" + index
                            width: summaryColumn.width
                            number: index + 1
                            text: modelData.text
                            showDivider: index > 0
                            onOpen: root.openTopic(modelData.topicIndex)
                        }
                    }
                }
                Loader {
                    active: root.summaryFooter !== null
                    width: parent.width
                    height: item ? item.implicitHeight : 0
                    sourceComponent: root.summaryFooter
                }
            }
        }
    }

    // The topics.
    Column {
        visible: !root.openLayout
        width: root.width
        spacing: 4
        Text {
            width: parent.width
            text: L.t("会被深挖的话题", "Topics they will dig into")
            font: AppTheme.titleMedium
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "resume-analysis-v5-topics-subtitle"
            visible: root.topics.length > 0
            width: parent.width
            text: L.t("按被问到的可能性排序 · " + root.topics.length + " 个", "Most likely first · " + root.topics.length)
            font: AppTheme.bodySmall
            color: AppTheme.mutedText
        }
    }
    Repeater {
        id: topicRepeater
        model: root.topics
        delegate: Item {
            id: topicWrapper
            required property var modelData
            required property int index
            objectName: root.partKey("topic", index)
            width: root.width
            height: card.implicitHeight
            ResumeAnalysisTopicCard {
                id: card
                width: parent.width
                topic: topicWrapper.modelData
                position: topicWrapper.index
                wide: root.wide
                openStyle: root.openLayout
            }
        }
    }
    Rectangle {
        objectName: "resume-analysis-v5-no-topics"
        visible: !root.openLayout && root.topics.length === 0
        width: root.width
        height: noTopics.implicitHeight + 32
        radius: 16
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        Text {
            id: noTopics
            x: 16
            y: 16
            width: parent.width - 32
            text: L.t("简历里能展开追问的内容不多，暂时没有可以深挖的话题。补充项目或工作细节后再分析一次。",
                      "The resume has little to follow up on, so there are no topics to dig into yet. Add project or work details and analyze again.")
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }

    // The checklist.
    Column {
        objectName: root.partKey("checklist", 0)
        visible: root.checklist.length > 0
        width: root.width
        spacing: 10
        Text {
            width: parent.width
            text: L.t("可能顺带问到的基础题", "Fundamentals that may come up")
            font: root.openLayout ? AppTheme.headlineSmall : AppTheme.titleMedium
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: L.t("按你简历里出现的技术和名词 · " + root.checklist.length + " 题", "From the tools and terms in your resume · " + root.checklist.length)
            font: AppTheme.bodySmall
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "resume-analysis-v5-checklist"
            width: parent.width
            height: checklistColumn.implicitHeight
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            Column {
                id: checklistColumn
                width: parent.width
                Repeater {
                    model: root.checklist
                    delegate: Item {
                        id: checkRow
                        required property string modelData
                        required property int index
                        width: checklistColumn.width
                        height: itemText.implicitHeight + 24
                        Rectangle {
                            visible: checkRow.index > 0
                            x: 16
                            width: parent.width - 32
                            height: 1
                            color: AppTheme.border
                        }
                        Text {
                            id: itemNumber
                            objectName: "resume-analysis-v5-checklist-number-" + checkRow.index
                            x: 16
                            y: 12
                            text: ResumeAnalysisText.twoDigits(checkRow.index + 1)
                            font: AppTheme.labelLarge
                            color: AppTheme.accent
                        }
                        Text {
                            id: itemText
                            x: 56
                            y: 12
                            width: parent.width - 72
                            text: checkRow.modelData
                            font: AppTheme.bodyMedium
                            color: AppTheme.ink
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "resume-analysis-v5-disclaimer"
        visible: !root.openLayout && root.showDisclaimer
        width: root.width
        text: L.t("以上问题根据简历内容推测，实际面试不一定都会问到；分析只看简历文字，没有结合具体岗位。",
                  "These questions are inferred from your resume, and a real interview may not ask them all. The analysis reads only the resume text, not a specific role.")
        font: AppTheme.bodySmall
        color: AppTheme.mutedText
        wrapMode: Text.Wrap
    }
}
