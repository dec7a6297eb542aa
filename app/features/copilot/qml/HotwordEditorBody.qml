pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The hotword editor's content: one term a line (or separated by , ， ; ；), a live count against
// 200, the error or notice, "根据简历生成" (merged into the draft, not saved) and "保存".
Item {
    id: root

    property CopilotSettingsBridge bridge
    property string initialText
    property string errorText
    property string noticeText
    readonly property alias text: field.text
    readonly property int termCount: root.bridge ? root.bridge.hotwordTerms(field.text).length : 0
    readonly property bool busy: root.bridge !== null && (root.bridge.hotwordsSaving || root.bridge.hotwordsGenerating)
    readonly property bool unsaved: root.bridge !== null && !root.bridge.sameHotwordTerms(field.text, root.initialText)

    signal saved()

    function reset(text: string) {
        root.initialText = text
        field.text = text
        root.errorText = ""
        root.noticeText = ""
    }
    function save() {
        const check = root.bridge.validateHotwords(field.text)
        if (check === 1) {
            root.errorText = L.t("最多保存 200 个专业词", "You can save up to 200 professional terms")
            return
        }
        if (check === 2) {
            root.errorText = L.t("单个专业词不能超过 64 个字符", "Each professional term must be 64 characters or fewer")
            return
        }
        root.bridge.saveHotwords(field.text)
    }
    function generate() {
        if (!root.bridge.hasResume) {
            root.errorText = L.t("请先选择简历，再生成专业词", "Select a resume before generating terms")
            return
        }
        root.bridge.generateHotwords(field.text)
    }

    Connections {
        target: root.bridge
        function onHotwordsSaved(ok: bool) {
            if (!root.visible)
                return
            if (ok)
                root.saved()
            else
                root.errorText = L.t("专业词保存失败", "Failed to save professional terms")
        }
        function onHotwordsGenerated(ok: bool, text: string) {
            if (!root.visible)
                return
            if (!ok) {
                root.errorText = L.t("专业词生成失败", "Failed to generate professional terms")
                return
            }
            field.text = text
            field.field.cursorPosition = field.text.length
            root.noticeText = L.t("已根据当前资料生成专业词", "Professional terms generated from the current material")
        }
    }

    Column {
        id: top
        width: parent.width
        spacing: 8
        Text {
            width: parent.width
            text: L.t("优先识别公司名、项目名和技术栈", "Prioritize company names, project names, and technical terms")
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }
        Item {
            width: parent.width
            height: 22
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("每行一个专业词", "One term per line")
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
            Text {
                objectName: "hotword-counter"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.termCount + "/200"
                font: AppTheme.fixedFont(13, 600)
                color: root.termCount > 200 ? AppTheme.error : AppTheme.secondaryText
            }
        }
    }
    PromptTextField {
        id: field
        objectName: "hotword-field"
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: bottom.top
        anchors.bottomMargin: 8
        width: parent.width
        lines: 1000
        enabled: !root.busy
        placeholder: "GraphQL\nKubernetes\n字节跳动"
        accessibleName: L.t("每行一个专业词", "One term per line")
        onTextChanged: {
            root.errorText = ""
            root.noticeText = ""
        }
    }
    Column {
        id: bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 8
        Text {
            width: parent.width
            text: L.t("最多 200 个，单个不超过 64 个字符。保存后会用于后续面试的语音识别。",
                      "Up to 200 terms, 64 characters each. Saved terms improve speech recognition in future interviews.")
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: AppTheme.fixedFont(12)
            color: AppTheme.secondaryText
        }
        Rectangle {
            objectName: "hotword-message"
            readonly property bool isError: root.errorText !== ""
            visible: root.errorText !== "" || root.noticeText !== ""
            width: parent.width
            height: visible ? message.implicitHeight + 16 : 0
            radius: 8
            color: isError ? "#FEECEC" : "#E4F3EA"
            border.width: 1
            border.color: isError ? "#F5C2C2" : "#B7E0C6"
            AppIcon {
                id: messageIcon
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                name: parent.isError ? "error" : "check_circle"
                size: 16
                color: parent.isError ? "#B91C1C" : "#0A6E3A"
            }
            Text {
                id: message
                objectName: "hotword-message-text"
                anchors.left: messageIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: root.errorText !== "" ? root.errorText : root.noticeText
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(13)
                color: parent.isError ? "#B91C1C" : "#0A6E3A"
            }
        }
        // Side by side where both labels fit; stacked on a narrow phone, where the longer English
        // label would be cut.
        Grid {
            id: hotwordActions
            readonly property bool stacked: width < 400
            width: parent.width
            columns: stacked ? 1 : 2
            spacing: 8
            AppButton {
                objectName: "hotword-generate"
                width: hotwordActions.stacked ? hotwordActions.width : (hotwordActions.width - 8) / 2
                label: L.t("根据简历生成", "Generate from resume")
                icon.name: "auto_awesome"
                variant: AppButton.Variant.Secondary
                iconLoading: root.bridge !== null && root.bridge.hotwordsGenerating
                hasAction: !root.busy
                onClicked: root.generate()
            }
            AppButton {
                objectName: "hotword-save"
                width: hotwordActions.stacked ? hotwordActions.width : (hotwordActions.width - 8) / 2
                label: L.t("保存", "Save")
                loading: root.bridge !== null && root.bridge.hotwordsSaving
                hasAction: !root.busy
                onClicked: root.save()
            }
        }
    }
}
