pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The order page of a new analysis: what it does, the tiers with their cost and duration, why it
// cannot start yet (a failed save, too few points, a balance not loaded, a changed allowance, a
// failed start) and the create button. Stateless: `setup` is the workspace's setup map.
Column {
    id: root

    // ResumeAnalysisWorkspace.setup
    property var setup: ({})
    readonly property var options: root.setup.options ?? []

    signal chooseTier(string displayTier)
    signal create()
    signal retrySave()
    signal retryConfig()
    signal issueAction()

    objectName: "resume-analysis-setup"
    spacing: 16
    Accessible.role: Accessible.Grouping
    Accessible.name: L.t("面试官视角", "Interviewer view")

    Text {
        width: root.width
        text: L.t("面试官视角", "Interviewer view")
        font: AppTheme.headlineSmall
        color: AppTheme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: root.width
        text: L.t("看清面试官最可能追问哪些经历，以及该怎么答。", "See which experiences interviewers are most likely to probe, and how to answer.")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
    }
    Row {
        spacing: 6
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "lock"
            size: 14
            color: AppTheme.mutedText
        }
        Text {
            width: root.width - 20
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("分析只读取当前简历，不会修改你的内容", "Analysis only reads this resume and never changes its content")
            font: AppTheme.bodySmall
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
        }
    }
    Text {
        width: root.width
        text: L.t("分析方式与费用", "Analysis and cost")
        font: AppTheme.titleSmall
        color: AppTheme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        objectName: "resume-analysis-config-loading"
        visible: root.setup.configState === "loading"
        spacing: 8
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            size: 14
            color: AppTheme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("正在准备分析方式…", "Preparing analysis options…")
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        objectName: "resume-analysis-tiers"
        visible: root.setup.configState === "tiers"
        width: root.width
        height: tierColumn.implicitHeight
        radius: 14
        clip: true
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        T.ButtonGroup {
            id: tierGroup
            exclusive: true
        }
        Column {
            id: tierColumn
            width: parent.width
            Repeater {
                model: root.options
                delegate: Column {
                    id: tierEntry
                    required property var modelData
                    required property int index
                    width: tierColumn.width
                    Rectangle {
                        visible: tierEntry.index > 0
                        width: parent.width
                        height: 1
                        color: AppTheme.border
                    }
                    ResumeAnalysisTierRow {
                        width: parent.width
                        T.ButtonGroup.group: tierGroup
                        displayTier: tierEntry.modelData.displayTier
                        name: tierEntry.modelData.name
                        description: tierEntry.modelData.description
                        cost: tierEntry.modelData.cost
                        duration: tierEntry.modelData.duration
                        free: tierEntry.modelData.free
                        accessibleName: tierEntry.modelData.accessibleName
                        checked: root.setup.selectedTier === tierEntry.modelData.displayTier
                        onChosen: tier => root.chooseTier(tier)
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "resume-analysis-config-error"
        visible: root.setup.configState === "failed"
        width: root.width
        height: 64
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        Text {
            x: 16
            width: parent.width - configRetry.width - 48
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("分析方式暂时加载失败", "Analysis options could not be loaded")
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        AppButton {
            id: configRetry
            objectName: "resume-analysis-config-retry"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            variant: AppButton.Variant.Secondary
            label: L.t("重试", "Try again")
            onClicked: root.retryConfig()
        }
    }

    ResumeAnalysisIssueNotice {
        objectName: "resume-analysis-save-failed"
        visible: root.setup.saveFailed === true
        width: root.width
        iconName: "cloud_off"
        title: L.t("最新修改还没有保存", "Your latest changes are not saved")
        description: L.t("请先重试保存，再开始分析，避免报告遗漏刚才的修改。", "Retry saving before analysis so the report includes your latest edits.")
        actionLabel: L.t("重试保存", "Retry save")
        onAction: root.retrySave()
    }
    ResumeAnalysisIssueNotice {
        objectName: "resume-analysis-action-issue"
        visible: root.setup.hasIssue === true
        width: root.width
        iconName: root.setup.insufficientPoints === true ? "gift_card" : "info"
        title: root.setup.issueTitle ?? ""
        description: root.setup.issueDescription ?? ""
        actionLabel: root.setup.issueActionLabel ?? ""
        onAction: root.issueAction()
    }

    // The footer: the selected tier, the balance and the create button, in one row from 520 wide.
    Rectangle {
        width: root.width
        height: 1
        color: AppTheme.border
    }
    Item {
        id: footer
        readonly property bool wide: root.width >= 520
        width: root.width
        height: footer.wide ? Math.max(startButton.implicitHeight, footerTexts.implicitHeight) : footerTexts.implicitHeight + 12 + startButton.implicitHeight
        Column {
            id: footerTexts
            width: footer.wide ? footer.width - startButton.width - 16 : footer.width
            anchors.verticalCenter: footer.wide ? parent.verticalCenter : undefined
            spacing: 4
            Text {
                objectName: "resume-analysis-selected-summary"
                visible: (root.setup.summary ?? "") !== ""
                width: parent.width
                text: root.setup.summary ?? ""
                font: AppTheme.labelLarge
                color: AppTheme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "resume-analysis-balance"
                visible: root.setup.hasBalance === true
                width: parent.width
                text: root.setup.balanceText ?? ""
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
        }
        AppButton {
            id: startButton
            objectName: "resume-analysis-start"
            width: footer.wide ? Math.max(implicitWidth, 180) : footer.width
            x: footer.wide ? footer.width - width : 0
            y: footer.wide ? (footer.height - height) / 2 : footerTexts.implicitHeight + 12
            label: root.setup.startLabel ?? ""
            loading: root.setup.creating === true
            hasAction: root.setup.startEnabled === true
            onClicked: root.create()
        }
    }
}
