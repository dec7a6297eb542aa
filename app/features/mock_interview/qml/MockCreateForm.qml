pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// The create form: the resume analysis, the job-description analysis and the tier (or what is
// missing), the generation's status, the retry notice and the submit button. Everything is the
// form state's; the links report through it.
Column {
    id: root

    required property MockInterviewCreateFormState formState
    property bool showHeading: false

    readonly property MockInterviewCreateFormState fs: root.formState

    objectName: "mock-create-form"
    spacing: 16

    component MissingMaterial: Column {
        id: missing
        required property string title
        required property string body
        required property string linkLabel
        required property string key
        signal linkActivated()
        width: parent ? parent.width : 0
        spacing: 4
        Text {
            width: parent.width
            text: missing.title
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: missing.body
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: missing.key
            label: missing.linkLabel
            variant: AppButton.Variant.Text
            compact: true
            onClicked: missing.linkActivated()
        }
    }

    Column {
        visible: root.showHeading
        width: parent.width
        spacing: 4
        Text {
            text: "新计划"
            font: AppTheme.fixedFont(12, 600)
            color: AppTheme.accent
        }
        Text {
            width: parent.width
            text: "生成面试计划"
            font: AppTheme.fixedFont(18, 700)
            color: AppTheme.ink
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: "把已完成的简历与岗位分析组合起来，形成一套针对性的模拟面试。"
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }

    MockCreatePicker {
        objectName: "mock-create-resume-picker"
        oneLine: true
        visible: root.fs.resumeTitles.length > 0
        width: parent.width
        label: "简历分析"
        labels: root.fs.resumeTitles
        selectedIndex: root.fs.resumeIndex
        enabled: root.fs.pickersEnabled
        onChosen: index => root.fs.selectResume(index)
    }
    MissingMaterial {
        objectName: "mock-create-missing-resume"
        visible: root.fs.resumeTitles.length === 0
        title: "还没有可用的简历分析"
        body: "完成一次简历分析后，就能在这里选择它。"
        linkLabel: "去完成简历分析"
        key: "mock-create-open-resumes"
        onLinkActivated: root.fs.openResumes()
    }

    MockCreatePicker {
        objectName: "mock-create-jd-picker"
        visible: root.fs.jdTitles.length > 0
        width: parent.width
        label: "岗位分析"
        labels: root.fs.jdTitles
        selectedIndex: root.fs.jdIndex
        enabled: root.fs.pickersEnabled
        onChosen: index => root.fs.selectJd(index)
    }
    MissingMaterial {
        objectName: "mock-create-missing-jd"
        visible: root.fs.jdTitles.length === 0
        title: "还没有可用的岗位分析"
        body: "完成一次岗位分析后，就能据此生成练习重点。"
        linkLabel: "去完成岗位分析"
        key: "mock-create-open-jd-analysis"
        onLinkActivated: root.fs.openJdAnalysis()
    }

    MockCreatePicker {
        objectName: "mock-create-tier-picker"
        visible: root.fs.tierLabels.length > 0
        width: parent.width
        label: "计划档位"
        labels: root.fs.tierLabels
        selectedIndex: root.fs.tierIndex
        enabled: root.fs.pickersEnabled
        onChosen: index => root.fs.selectTier(index)
    }
    Text {
        objectName: "mock-create-tiers-unavailable"
        visible: root.fs.tierLabels.length === 0
        width: parent.width
        text: "计划档位暂时不可用，请稍后重试。"
        font: AppTheme.fixedFont(13)
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
    }

    Row {
        id: statusLine
        objectName: "mock-create-status"
        readonly property color tint: root.fs.statusKind === "ready" ? "#1F8A4C"
                                      : root.fs.statusKind === "failed" ? AppTheme.error : "#B7791F"
        visible: root.fs.statusKind !== ""
        width: parent.width
        spacing: 8
        AppIcon {
            name: root.fs.statusKind === "ready" ? "check_circle" : root.fs.statusKind === "failed" ? "error" : "hourglass"
            color: statusLine.tint
            size: 18
        }
        Text {
            objectName: "mock-create-status-text"
            width: parent.width - 26
            text: root.fs.statusText
            font: AppTheme.fixedFont(13, 600)
            color: statusLine.tint
            wrapMode: Text.Wrap
        }
    }

    Row {
        objectName: "mock-create-refresh-retry"
        visible: root.fs.refreshRetryShown
        width: parent.width
        spacing: 8
        AppIcon { name: "sync"; color: "#B7791F"; size: 18 }
        Text {
            width: parent.width - 26
            text: "状态刷新失败，正在重试"
            font: AppTheme.fixedFont(13)
            color: "#B7791F"
            wrapMode: Text.Wrap
        }
    }

    AppButton {
        objectName: "mock-create-submit"
        width: parent.width
        fullWidth: true
        label: root.fs.submitLabel
        iconLoading: root.fs.submitBusy
        hasAction: root.fs.submitEnabled
        onClicked: root.fs.submit()
    }

    Text {
        width: parent.width
        text: "生成完成前请保持此页面在线。创建中的选择会暂时锁定。"
        font: AppTheme.fixedFont(12)
        color: AppTheme.mutedText
        wrapMode: Text.Wrap
    }
}
