// Not ComponentBehavior: Bound: Qt 6.4 refuses to create a bound Component through a Loader
// ("outside its creation context"), and the report is created only once there is one to show.
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// One analysis attempt whatever its state: the waiting or running notice (the owner polls, so it
// turns into the report by itself), the failure, the schema-2 report, the schema-1 report with its
// seven sections, or a notice that a finished attempt has nothing to show.
Column {
    id: root

    // jdAttemptDetailToVariant of the attempt.
    required property var attempt
    // Offer "use for interview" (only ever for a succeeded attempt) and whether there is an action
    // behind it (without one the schema-1 button is disabled and the schema-2 one left out).
    property bool showUseForInterview: false
    property bool hasUseForInterview: false
    property bool showDisclaimer: true
    // The topic to bring into view once (undefined: none).
    property var initialTopicIndex
    // The scrolling area around the report, which a topic is scrolled into view in.
    property Flickable flickable
    // Passed to the schema-2 report (a schema-1 report ignores them): the part layout's keys, and
    // whether following a link to a topic goes to topicRequested() instead of scrolling.
    property var partKeys: null
    property bool hasTopicCallback: false

    signal useForInterview(int attemptId, string title)
    signal topicRequested(int index)
    signal initialTopicShown()

    readonly property int status: root.attempt.status
    readonly property bool inProgress: root.status === 0 || root.status === 1
    readonly property bool ended: root.status === 3 || root.status === 4
    readonly property bool succeeded: root.status === 2
    readonly property bool showsV2: root.succeeded && root.attempt.hasReportV2
    readonly property bool showsV1: root.succeeded && !root.attempt.hasReportV2 && root.attempt.hasReport

    spacing: 24

    JdReportHeader {
        objectName: "jd-analysis-report-progress"
        visible: root.inProgress
        width: root.width
        title: L.t("报告生成中", "Generating report")
        status: root.status
        message: root.status === 0 ? L.t("任务已提交，正在等待处理。", "Your task has been submitted and is waiting to start.")
                                   : L.t("正在识别岗位信息并生成报告，完成后会自动显示。",
                                         "We are reading the job details and generating your report. It will appear automatically when ready.")
        showProgress: true
    }
    JdReportHeader {
        id: failedHeader
        objectName: "jd-analysis-report-failed"
        visible: root.ended
        width: root.width
        title: failedHeader.statusLabel
        status: root.status
        message: root.attempt.failureText
    }
    JdReportHeader {
        objectName: "jd-analysis-report-unavailable"
        visible: root.succeeded && !root.showsV2 && !root.showsV1
        width: root.width
        title: L.t("报告暂不可用", "Report unavailable")
        status: root.status
        message: L.t("该分析已完成，但后端未返回可展示的报告内容。",
                     "This analysis has completed, but the backend did not return report content that can be displayed.")
    }

    Loader {
        id: v2
        active: root.showsV2
        visible: active
        width: root.width
        sourceComponent: Component {
            JdAnalysisReportV2Content {
                report: root.attempt.reportV2
                showDisclaimer: root.showDisclaimer
                initialTopicIndex: root.initialTopicIndex
                flickable: root.flickable
                partKeys: root.partKeys
                hasTopicCallback: root.hasTopicCallback
                onTopicRequested: index => root.topicRequested(index)
                showAction: root.showUseForInterview && root.hasUseForInterview && root.succeeded
                onUseForInterview: root.useForInterview(root.attempt.attemptId, root.attempt.reportV2.displayTitle)
                onInitialTopicShown: root.initialTopicShown()
            }
        }
    }

    // Schema 1: the header with "用于面试", then the sections that have blocks.
    JdReportHeader {
        objectName: "jd-analysis-v1-header"
        visible: root.showsV1
        width: root.width
        title: root.showsV1 ? root.attempt.report.heroTitle : ""
        message: root.showsV1 ? root.attempt.report.heroSubtitle : ""
        status: root.status
        action: root.showUseForInterview && root.succeeded ? useButton : null
    }
    Component {
        id: useButton
        AppButton {
            objectName: "jd-analysis-v1-use-for-interview"
            label: L.t("用于面试", "Use for interview")
            icon.name: "play"
            compact: true
            hasAction: root.hasUseForInterview
            onClicked: root.useForInterview(root.attempt.attemptId, root.attempt.report.heroTitle)
        }
    }
    Repeater {
        model: root.showsV1 ? root.attempt.report.sections : []
        delegate: Column {
            id: section
            required property var modelData
            visible: section.modelData.blocks.length > 0
            width: root.width
            spacing: 16
            Row {
                spacing: 8
                Rectangle { width: 4; height: 18; radius: 2; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: L.t(section.modelData.titleZh, section.modelData.titleEn)
                    font: AppTheme.fixedFont(17, 700)
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Repeater {
                model: section.modelData.blocks
                // A stop of the Tab order to screen readers, a section named by its title and
                // described by what it says.
                delegate: AppCard {
                    id: block
                    required property var modelData
                    width: root.width
                    padding: 18
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Section
                    Accessible.name: block.modelData.title
                    Accessible.description: [block.modelData.summary, block.modelData.bullets.join("\n"),
                                             block.modelData.goodSignal !== "" ? L.t("好信号：", "Good signal: ") + block.modelData.goodSignal : "",
                                             block.modelData.riskSignal !== "" ? L.t("风险信号：", "Risk signal: ") + block.modelData.riskSignal : ""]
                                            .filter(part => part !== "").join("\n")
                    Accessible.focusable: true
                    FocusRing {
                        // On the card, around it (its content lies inside the padding).
                        parent: block
                        control: block
                        controlRadius: block.radius
                        shown: block.activeFocus
                    }
                    Column {
                        width: block.width - 2 * block.padding
                        spacing: 8
                        Text {
                            width: parent.width
                            text: block.modelData.title
                            font: AppTheme.fixedFont(15, 700)
                            color: AppTheme.ink
                            wrapMode: Text.Wrap
                        }
                        Text {
                            visible: block.modelData.summary !== ""
                            width: parent.width
                            text: block.modelData.summary
                            font: AppTheme.fixedFont(14)
                            color: AppTheme.secondaryText
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: block.modelData.bullets
                            delegate: Row {
                                id: bullet
                                required property string modelData
                                width: block.width - 2 * block.padding
                                spacing: 8
                                Rectangle { width: 5; height: 5; radius: 2.5; color: AppTheme.accent; y: 8 }
                                Text {
                                    width: parent.width - 13
                                    text: bullet.modelData
                                    font: AppTheme.fixedFont(14)
                                    color: AppTheme.ink
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        Repeater {
                            model: [{ zh: "好信号", en: "Good signal", tone: AppBadge.Tone.Success, text: block.modelData.goodSignal },
                                    { zh: "风险信号", en: "Risk signal", tone: AppBadge.Tone.Warning, text: block.modelData.riskSignal }]
                            delegate: Row {
                                id: signalRow
                                required property var modelData
                                visible: signalRow.modelData.text !== ""
                                width: block.width - 2 * block.padding
                                spacing: 8
                                AppBadge { id: signalBadge; label: L.t(signalRow.modelData.zh, signalRow.modelData.en); tone: signalRow.modelData.tone }
                                Text {
                                    width: parent.width - signalBadge.width - 8
                                    text: signalRow.modelData.text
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
    }
}
