// Not ComponentBehavior: Bound: the report views' summary component is created by their Loader.
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding
import Velmotin.JdAnalysis
import Velmotin.ResumeAnalysis

// One tab of the analysis step: its waiting card (with the imported resume's card on the resume
// tab), its failure, or its finished report. In the part layout (two columns) the report's parts
// stand under the page's keys and a link to a topic goes to `topicRequested`.
Column {
    id: root

    required property OnboardingAnalysisPageState pageState
    // 0 resume, 1 JD.
    required property int tab
    property bool partLayout: false
    // The scrolling area around the content.
    property Flickable flickable

    signal topicRequested(int index)

    readonly property int status: root.tab === 0 ? root.pageState.resumeStatus : root.pageState.jdStatus
    readonly property bool waiting: root.status <= 1
    readonly property bool failed: root.status === 3
    readonly property bool done: root.status === 2

    objectName: root.tab === 0 ? "onboarding-analysis-resume-content" : "onboarding-analysis-jd-content"
    spacing: 16

    // The imported resume, while its analysis runs.
    PaperCard {
        objectName: "onboarding-resume-summary"
        visible: root.tab === 0 && root.waiting && root.pageState.resumeCard.name !== undefined
        width: root.width
        Column {
            width: parent.width
            spacing: 8
            Row {
                spacing: 6
                AppIcon { name: "check_circle"; size: 16; color: "#18A957"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "已经读完你的简历"
                    color: OnboardingKit.ink
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 13 * AppTheme.fontScale
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                readonly property string name: root.pageState.resumeCard.name ?? ""
                readonly property string role: root.pageState.resumeCard.role ?? ""
                visible: name !== "" || role !== ""
                width: parent.width
                textFormat: Text.StyledText
                text: (name !== "" ? "<b>" + root.escaped(name) + "</b>" : "")
                      + (name !== "" && role !== "" ? " · " : "")
                      + (role !== "" ? "<span style=\"font-weight:500\">" + root.escaped(role) + "</span>" : "")
                color: OnboardingKit.ink
                font.family: AppTheme.sansFamily
                font.pixelSize: 15 * AppTheme.fontScale
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Flow {
                width: parent.width
                Repeater {
                    model: root.pageState.resumeCard.facts ?? []
                    delegate: Text {
                        id: fact
                        required property string modelData
                        required property int index
                        text: fact.modelData + (fact.index < (root.pageState.resumeCard.facts ?? []).length - 1 ? " · " : "")
                        color: OnboardingKit.muted
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 13 * AppTheme.fontScale
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        width: Math.min(implicitWidth, root.width - 40)
                    }
                }
            }
        }
    }

    // Waiting.
    PaperCard {
        objectName: "onboarding-analysis-skeleton"
        visible: root.waiting
        width: root.width
        Column {
            width: parent.width
            spacing: 18
            Text {
                objectName: "onboarding-analysis-waiting"
                width: parent.width
                text: root.tab === 0 ? root.pageState.resumeWaitingMessage : "正在分析这个岗位重点考什么，大约还要 1 分钟"
                color: OnboardingKit.muted
                font.family: AppTheme.sansFamily
                font.pixelSize: 13 * AppTheme.fontScale
                wrapMode: Text.Wrap
            }
            Repeater {
                model: 3
                Column {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: [0.92, 0.74, 0.48]
                        Rectangle {
                            required property real modelData
                            width: parent.width * modelData
                            height: 10
                            radius: 5
                            color: OnboardingKit.hairline
                        }
                    }
                }
            }
        }
    }

    // Failed.
    PaperCard {
        id: failedCard
        objectName: "onboarding-analysis-failed"
        visible: root.failed
        width: root.width
        readonly property string detail: (root.tab === 0 ? (root.pageState.resumeTaskIdle ? root.pageState.importError : "")
                                                         : root.pageState.jdError).trim()
        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "onboarding-analysis-failed-title"
                width: parent.width
                text: root.tab === 1 ? "岗位分析没成功" : root.pageState.resumeTaskIdle ? "简历导入没成功" : "简历分析没成功"
                color: OnboardingKit.ink
                font.family: AppTheme.sansFamily
                font.pixelSize: 15 * AppTheme.fontScale
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "onboarding-analysis-failed-detail"
                visible: text !== ""
                width: parent.width
                text: failedCard.detail
                color: OnboardingKit.muted
                font.family: AppTheme.sansFamily
                font.pixelSize: 13 * AppTheme.fontScale
                wrapMode: Text.Wrap
            }
        }
    }

    // Finished without a report to show.
    PaperCard {
        objectName: "onboarding-analysis-empty"
        visible: root.done && (root.tab === 0 ? !root.pageState.hasResumeReport : !root.pageState.hasJdReport)
        width: root.width
        Text {
            width: parent.width
            text: "分析已完成，报告暂时打不开"
            color: OnboardingKit.body
            font.family: AppTheme.sansFamily
            font.pixelSize: 14 * AppTheme.fontScale
            wrapMode: Text.Wrap
        }
    }

    Loader {
        id: resumeReport
        active: root.tab === 0 && root.done && root.pageState.hasResumeReport
        visible: active
        width: root.width
        height: item ? item.implicitHeight : 0
        sourceComponent: ResumeAnalysisReportView {
            report: root.pageState.resumeReport
            showActions: false
            showDisclaimer: false
            horizontalPadding: 0
            verticalPadding: 0
            summaryComponent: firstImpression
            partKeys: root.partLayout ? root.pageState.partKeys(0) : null
            hasTopicCallback: root.partLayout
            onTopicRequested: index => root.topicRequested(index)
        }
    }
    Loader {
        id: jdReport
        active: root.tab === 1 && root.done && root.pageState.hasJdReport
        visible: active
        width: root.width
        height: item ? item.implicitHeight : 0
        sourceComponent: JdAnalysisReportView {
            attempt: root.pageState.jdAttempt
            showUseForInterview: false
            showDisclaimer: false
            flickable: root.flickable
            partKeys: root.partLayout ? root.pageState.partKeys(1) : null
            hasTopicCallback: root.partLayout
            onTopicRequested: index => root.topicRequested(index)
        }
    }

    // The resume report's summary: the interviewer's first impression and the first questions.
    Component {
        id: firstImpression
        Column {
            id: impressionView
            property string impression
            property var firstQuestions: []
            property var reportView
            objectName: "onboarding-resume-impression"
            width: parent ? parent.width : 0
            spacing: 20

            OnboardingDarkCard {
                visible: impressionView.impression !== ""
                width: impressionView.width
                height: visible ? implicitHeight : 0
                Column {
                    width: impressionView.width - 40
                    spacing: 10
                    OnboardingCardLabel {
                        width: parent.width
                        text: "面试官读完你简历的第一印象"
                    }
                    Text {
                        width: parent.width
                        text: impressionView.impression
                        color: OnboardingKit.paper
                        font.family: AppTheme.serifFamily
                        font.pixelSize: 19 * AppTheme.fontScale
                        lineHeight: 1.4
                        wrapMode: Text.Wrap
                    }
                }
            }
            Column {
                visible: impressionView.firstQuestions.length > 0
                width: impressionView.width
                spacing: 0
                Text {
                    width: parent.width
                    bottomPadding: 8
                    text: "最可能先被问的 " + impressionView.firstQuestions.length + " 个问题"
                    color: OnboardingKit.ink
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 17 * AppTheme.fontScale
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: impressionView.firstQuestions
                    delegate: T.AbstractButton {
                        id: question
                        required property string modelData
                        required property int index
                        objectName: "onboarding-first-question-" + question.index
                        width: impressionView.width
                        implicitHeight: questionText.implicitHeight + 28
                        focusPolicy: Qt.TabFocus
                        text: question.modelData
                        Accessible.role: Accessible.Button
                        Accessible.name: (question.index + 1) + " " + question.modelData
                        onClicked: if (impressionView.reportView) impressionView.reportView.openFirstQuestion(question.index)
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Item {
                            Rectangle {
                                visible: question.index > 0
                                width: parent.width
                                height: 1
                                color: OnboardingKit.hairline
                            }
                            FocusRing { control: question; controlRadius: 8; shown: question.visualFocus }
                        }
                        contentItem: Item {
                            Text {
                                id: number
                                y: 12
                                width: 32
                                text: question.index + 1
                                color: OnboardingKit.markerAccent
                                font.family: AppTheme.serifFamily
                                font.pixelSize: 26 * AppTheme.fontScale
                                font.weight: Font.Bold
                                Accessible.ignored: true
                            }
                            Text {
                                id: questionText
                                x: 40
                                y: 14
                                width: parent.width - 40
                                text: question.modelData
                                color: OnboardingKit.ink
                                font.family: AppTheme.sansFamily
                                font.pixelSize: 15 * AppTheme.fontScale
                                wrapMode: Text.Wrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    // White, hairline border, corner radius 16.
    component PaperCard: Rectangle {
        id: card
        default property alias content: inner.data
        implicitHeight: visible ? inner.childrenRect.height + 40 : 0
        height: implicitHeight
        radius: 16
        color: "white"
        border.width: 1
        border.color: OnboardingKit.hairline
        Item {
            id: inner
            x: 20
            y: 20
            width: card.width - 40
            height: childrenRect.height
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
