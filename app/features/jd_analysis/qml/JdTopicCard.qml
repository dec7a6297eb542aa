pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// One interview topic of a schema-2 report in a white card: its number and title, why it matters,
// "how they will ask" beside (wide) or above "prepare beforehand", and the quotes from the job
// description behind a disclosure. In the large style (a report laid out in parts) the topic stands
// without a card, bigger, and lists its quotes openly.
// A stop of the Tab order to screen readers, a section named by its number and title and described
// by what it says, so that a reader going by Tab reads the report; its disclosure is named by the
// topic it belongs to.
AppCard {
    id: root

    required property int index
    required property var topic
    property bool wide: false
    property bool large: false
    readonly property real indent: root.wide && !root.large ? 32 : 0
    readonly property real inner: root.width - 2 * root.padding
    readonly property bool hasQuestions: root.topic.questions.length > 0
    readonly property bool hasPoints: root.topic.preparePoints.length > 0
    property bool evidenceOpen: false
    readonly property string quotesText: root.topic.evidence.map(quote => "“" + quote + "”").join("\n")

    objectName: "jd-analysis-v2-topic-" + root.index
    activeFocusOnTab: true
    Accessible.role: Accessible.Section
    Accessible.name: (root.index + 1) + ". " + root.topic.title
    Accessible.description: [root.topic.why,
                             root.hasQuestions ? L.t("会怎么问：", "How they will ask: ") + root.topic.questions.map(question => question.text).join(L.t("；", "; ")) : "",
                             root.hasPoints ? L.t("面试前准备：", "Prepare beforehand: ") + root.topic.preparePoints.join(L.t("；", "; ")) : "",
                             root.large ? root.quotesText : ""].filter(part => part !== "").join("\n")
    Accessible.focusable: true
    padding: root.large ? 0 : 20
    color: root.large ? "transparent" : AppTheme.white
    border.width: root.large ? 0 : 1

    FocusRing {
        // On the card, around it (its content lies inside the padding).
        parent: root
        control: root
        controlRadius: root.radius
        shown: root.activeFocus
    }

    Column {
        width: root.inner
        spacing: 14

        Row {
            width: parent.width
            spacing: 12
            Text {
                id: number
                text: String(root.index + 1)
                font: AppTheme.fixedFont(root.large ? 30 : 22, root.large ? 700 : 600, true)
                color: AppTheme.accent
            }
            Text {
                anchors.baseline: number.baseline
                width: parent.width - number.width - 12
                text: root.topic.title
                font: AppTheme.fixedFont(root.large ? 21 : 17, 700)
                color: AppTheme.ink
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            objectName: "jd-analysis-v2-topic-" + root.index + "-why"
            visible: root.topic.why !== ""
            x: root.indent
            width: parent.width - root.indent
            text: root.topic.why
            font: AppTheme.fixedFont(14)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Grid {
            id: body
            visible: root.hasQuestions || root.hasPoints
            x: root.indent
            readonly property bool sideBySide: root.wide && root.hasQuestions && root.hasPoints
            readonly property real full: parent.width - root.indent
            columns: body.sideBySide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16
            readonly property real columnWidth: body.sideBySide ? (body.full - 24) / 2 : body.full

            Column {
                visible: root.hasQuestions
                width: body.columnWidth
                spacing: 10
                Text {
                    text: L.t("会怎么问", "How they will ask")
                    font: AppTheme.fixedFont(12, 600)
                    color: AppTheme.mutedText
                }
                Column {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: root.topic.questions
                        delegate: Flow {
                            id: question
                            required property var modelData
                            width: body.columnWidth
                            spacing: 6
                            JdQuestionTypeTag {
                                visible: question.modelData.type !== ""
                                type: question.modelData.type
                            }
                            Text {
                                width: Math.min(implicitWidth, question.width)
                                text: question.modelData.text
                                font: AppTheme.fixedFont(14)
                                color: AppTheme.ink
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
            Column {
                visible: root.hasPoints
                width: body.columnWidth
                spacing: 10
                Text {
                    text: L.t("面试前准备", "Prepare beforehand")
                    font: AppTheme.fixedFont(12, 600)
                    color: AppTheme.mutedText
                }
                Rectangle {
                    width: parent.width
                    height: points.implicitHeight + 24
                    radius: 12
                    color: "#F6F2EC"
                    Column {
                        id: points
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        Repeater {
                            model: root.topic.preparePoints
                            delegate: Row {
                                id: point
                                required property string modelData
                                width: points.width
                                spacing: 8
                                Text { text: "·"; font: AppTheme.fixedFont(14, 700); color: AppTheme.accent }
                                Text {
                                    width: parent.width - 14
                                    text: point.modelData
                                    font: AppTheme.fixedFont(14)
                                    color: AppTheme.ink
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }
        Column {
            visible: root.topic.evidence.length > 0
            x: root.indent
            width: parent.width - root.indent
            spacing: 10
            // The large style's list: a divider, the label, every quote.
            Rectangle { visible: root.large; width: parent.width; height: 1; color: AppTheme.border }
            Text {
                visible: root.large
                text: JdAnalysisFormat.evidenceLabel(root.topic.evidence.length, L.zh)
                font: AppTheme.fixedFont(12, 600)
                color: AppTheme.mutedText
            }
            JdDisclosureToggle {
                id: evidenceToggle
                objectName: "jd-analysis-v2-topic-" + root.index + "-evidence"
                visible: !root.large
                width: parent.width
                open: root.evidenceOpen
                label: JdAnalysisFormat.evidenceLabel(root.topic.evidence.length, L.zh)
                accessibleName: L.t(evidenceToggle.label + "，" + root.topic.title, evidenceToggle.label + ", " + root.topic.title)
                shownText: root.quotesText
                onClicked: root.evidenceOpen = !root.evidenceOpen
            }
            Item {
                id: quotesArea
                width: parent.width
                clip: true
                height: root.evidenceOpen || root.large ? quotes.implicitHeight : 0
                visible: height > 0
                Behavior on height {
                    enabled: !AppTheme.reducedMotion && !root.large
                    NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1] }
                }
                Column {
                    id: quotes
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: root.topic.evidence
                        delegate: Row {
                            id: quote
                            required property string modelData
                            width: quotes.width
                            spacing: 10
                            Rectangle { width: 2; height: quoteText.height; color: AppTheme.border }
                            Text {
                                id: quoteText
                                objectName: "jd-analysis-v2-evidence-quote"
                                width: parent.width - 12
                                text: "“" + quote.modelData + "”"
                                font: AppTheme.fixedFont(13)
                                color: AppTheme.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
