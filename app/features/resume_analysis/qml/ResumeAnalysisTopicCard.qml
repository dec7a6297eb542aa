pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One topic of the current report: number and title, why, how they will ask beside how to answer
// (side by side when wide), and its evidence (a disclosure in the card style, a plain list in the
// open style).
Rectangle {
    id: root

    required property var topic
    required property int position
    property bool wide: false
    property bool openStyle: false
    readonly property string keyBase: "resume-analysis-v5-topic-" + root.position
    readonly property var questions: root.topic.questions ?? []
    readonly property var answerPoints: root.topic.answerPoints ?? []
    readonly property var evidence: root.topic.evidence ?? []
    readonly property bool hasAnswers: root.answerPoints.length > 0 || (root.topic.avoid ?? "") !== ""
    readonly property real pad: root.openStyle ? 0 : (root.wide ? 24 : 16)
    readonly property real indent: !root.openStyle && root.wide ? 40 : 0

    objectName: root.keyBase
    implicitHeight: column.implicitHeight + 2 * root.pad
    radius: 16
    color: root.openStyle ? "transparent" : AppTheme.white
    border.width: root.openStyle ? 0 : 1
    border.color: AppTheme.border

    Column {
        id: column
        x: root.pad
        y: root.pad
        width: root.width - 2 * root.pad
        spacing: 14

        Row {
            width: parent.width
            spacing: 12
            Text {
                id: number
                text: ResumeAnalysisText.twoDigits(root.position + 1)
                font: root.openStyle ? AppTheme.headlineSmall : AppTheme.titleMedium
                color: AppTheme.accent
            }
            Text {
                objectName: root.keyBase + "-title"
                width: parent.width - number.width - 12
                text: root.topic.title ?? ""
                font: root.openStyle ? AppTheme.headlineSmall : AppTheme.titleMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Column {
            x: root.indent
            width: parent.width - root.indent
            spacing: 14
            Text {
                objectName: root.keyBase + "-why"
                visible: (root.topic.why ?? "") !== ""
                width: parent.width
                text: root.topic.why ?? ""
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
            Flow {
                id: body
                readonly property bool both: root.questions.length > 0 && root.hasAnswers
                readonly property real blockWidth: both && root.wide ? (width - spacing) / 2 : width
                width: parent.width
                spacing: 16
                visible: root.questions.length > 0 || root.hasAnswers
                Column {
                    objectName: root.keyBase + "-questions"
                    visible: root.questions.length > 0
                    width: body.blockWidth
                    spacing: 8
                    Text {
                        text: L.t("会怎么问", "How they will ask")
                        font: AppTheme.labelMedium
                        color: AppTheme.mutedText
                    }
                    Repeater {
                        model: root.questions
                        delegate: Flow {
                            id: questionRow
                            required property var modelData
                            width: body.blockWidth
                            spacing: 6
                            ResumeAnalysisQuestionTypeTag {
                                visible: (questionRow.modelData.type ?? "") !== ""
                                type: questionRow.modelData.type ?? ""
                            }
                            Text {
                                width: Math.min(implicitWidth, questionRow.width)
                                text: questionRow.modelData.text
                                font: AppTheme.bodyMedium
                                color: AppTheme.ink
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                Column {
                    objectName: root.keyBase + "-answers"
                    visible: root.hasAnswers
                    width: body.blockWidth
                    spacing: 8
                    Text {
                        text: L.t("怎么答", "How to answer")
                        font: AppTheme.labelMedium
                        color: AppTheme.mutedText
                    }
                    Rectangle {
                        visible: root.answerPoints.length > 0
                        width: parent.width
                        height: points.implicitHeight + 20
                        radius: 10
                        color: "#FBF9F6"
                        Column {
                            id: points
                            x: 12
                            y: 10
                            width: parent.width - 24
                            spacing: 6
                            Repeater {
                                model: root.answerPoints
                                delegate: Row {
                                    id: pointRow
                                    required property var modelData
                                    required property int index
                                    width: points.width
                                    spacing: 8
                                    Text {
                                        text: "•"
                                        font: AppTheme.bodyMedium
                                        color: AppTheme.accent
                                    }
                                    Flow {
                                        width: pointRow.width - 16
                                        spacing: 6
                                        Rectangle {
                                            objectName: root.keyBase + "-think-first-" + pointRow.index
                                            visible: pointRow.modelData.thinkFirst === true
                                            width: thinkFirstLabel.implicitWidth + 10
                                            height: thinkFirstLabel.implicitHeight + 4
                                            radius: 4
                                            color: "transparent"
                                            border.width: 1
                                            border.color: AppTheme.accent
                                            Text {
                                                id: thinkFirstLabel
                                                anchors.centerIn: parent
                                                text: L.t("面试前想好", "Decide beforehand")
                                                font: AppTheme.labelSmall
                                                color: AppTheme.accent
                                            }
                                        }
                                        Text {
                                            objectName: root.keyBase + "-point-" + pointRow.index
                                            width: Math.min(implicitWidth, pointRow.width - 16)
                                            text: pointRow.modelData.text
                                            font: AppTheme.bodyMedium
                                            color: AppTheme.ink
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: root.keyBase + "-avoid"
                        visible: (root.topic.avoid ?? "") !== ""
                        width: parent.width
                        height: avoidText.implicitHeight + 16
                        radius: 10
                        color: "#FEF1D6"
                        Text {
                            id: avoidText
                            x: 12
                            y: 8
                            width: parent.width - 24
                            text: L.t("避免", "Avoid") + "  " + (root.topic.avoid ?? "")
                            font: AppTheme.bodySmall
                            color: "#A0470A"
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            ResumeAnalysisEvidenceDisclosure {
                visible: !root.openStyle && root.evidence.length > 0
                width: parent.width
                toggleKey: root.keyBase + "-evidence-toggle"
                evidence: root.evidence
            }
            Column {
                visible: root.openStyle && root.evidence.length > 0
                width: parent.width
                spacing: 8
                Rectangle {
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
                Text {
                    text: ResumeAnalysisText.evidenceCountLine(L.zh, root.evidence.length)
                    font: AppTheme.labelMedium
                    color: AppTheme.secondaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: root.openStyle ? root.evidence : []
                    delegate: ResumeAnalysisEvidenceQuote {
                        required property var modelData
                        width: root.width - 2 * root.pad - root.indent
                        source: modelData.source
                        quote: modelData.quote
                    }
                }
            }
        }
    }
}
