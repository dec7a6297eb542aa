pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The resume picker: the view model's resumes (the interview's own marked), a progress row while
// more pages exist; scrolling to 90 % of the list asks the view model for the next page. A tap
// reports the resume (`resumeSelected`) and closes; without a handler Home's controller can be
// skipped by setting `applyToViewModel`.
//
// Home: `ResumePicker { viewModel: vm; onResumeSelected: (id) => controller.selectResume… }`.
AdaptiveAppDialog {
    id: root
    objectName: "resume-picker"

    property CopilotViewModel viewModel
    // Also make the chosen resume the view model's own.
    property bool applyToViewModel: false

    signal resumeSelected(string resumeId)

    readonly property real windowHeight: parent ? parent.height : 0

    title: L.t("选择简历", "Select Resume")
    icon: "document"
    maxWidth: 560
    maxHeight: 760
    scrollable: false

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    actions: [
        AppButton {
            objectName: "resume-picker-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        }
    ]

    function choose(resumeId: string) {
        if (root.applyToViewModel)
            bridge.chooseResume(resumeId)
        root.resumeSelected(resumeId)
        root.close()
    }

    Item {
        width: parent.width
        height: Math.max(220, Math.min(420, root.windowHeight - 260))

        Text {
            objectName: "resume-picker-empty"
            visible: bridge.resumes.length === 0
            anchors.centerIn: parent
            text: L.t("没有可用的简历", "No resumes available")
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
        }

        ListView {
            id: list
            objectName: "resume-list"
            // A list to screen readers: they count a row's place among the resumes.
            Accessible.role: Accessible.List
            Accessible.name: root.title
            anchors.fill: parent
            clip: true
            // The rows, and a last progress row while more pages exist.
            model: root.viewModel && root.viewModel.hasMoreResumes && bridge.resumes.length > 0
                   ? bridge.resumes.concat([{ more: true }]) : bridge.resumes
            visible: count > 0
            // At 90 % of the scroll range, the next page (the view model asks only when one exists
            // and none is on its way).
            onContentYChanged: {
                const range = contentHeight - height
                if (range > 0 && contentY - originY >= 0.9 * range && root.viewModel)
                    root.viewModel.loadMoreResumes()
            }
            delegate: Column {
                id: resumeRow
                required property var modelData
                required property int index
                width: list.width
                Item {
                    visible: resumeRow.modelData.more === true
                    width: parent.width
                    height: visible ? 48 : 0
                    Spinner {
                        objectName: "resume-more"
                        anchors.centerIn: parent
                        color: AppTheme.accent
                    }
                }
                ChoiceRow {
                    visible: resumeRow.modelData.more !== true
                    objectName: "resume-" + resumeRow.modelData.id
                    width: parent.width
                    title: resumeRow.modelData.title ?? ""
                    subtitle: L.t("更新于", "Updated at") + " " + (resumeRow.modelData.updated ?? "")
                    current: resumeRow.modelData.current === true
                    onChosen: root.choose(resumeRow.modelData.id)
                }
                Rectangle { visible: resumeRow.modelData.more !== true; width: parent.width; height: 1; color: AppTheme.border }
            }
        }
    }
}
