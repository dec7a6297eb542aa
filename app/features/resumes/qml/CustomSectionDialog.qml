pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A custom section of a resume in a dialog: its title and content. It closes with a
// CustomSectionEditResult, the object {section, deleted}: Save gives the edited section, Delete
// (offered for an existing section) gives {section: null, deleted: true} at once, without asking;
// Cancel closes with nothing, and so do the close button and Escape, which first ask whether to
// save once a field was edited. A tap outside does not close it.
AdaptiveAppDialog {
    id: root
    objectName: "custom-section-dialog"

    // The section to edit; replaced by a copy on every edit.
    property var section: ({ sectionTitle: "", sectionContent: "" })
    property bool isNew: false
    property bool deletable: false
    property var result
    // The section as it was when the dialog opened: its title is the dialog's, whatever is typed.
    property var given: ({})
    // A field was edited.
    property bool edited: false

    signal finished(var result)

    title: root.isNew || (root.given.sectionTitle || "") === "" ? L.t("添加自定义模块", "Add custom section")
                                                               : root.given.sectionTitle
    icon: "article"
    maxWidth: 700
    maxHeight: 720
    barrierDismissible: false
    closeToolTip: L.t("关闭", "Close")
    onClosed: root.finished(root.result)
    Component.onCompleted: root.given = root.section

    function edit(key, text) {
        const next = Object.assign({}, root.section)
        next[key] = text
        root.section = next
        root.edited = true
    }
    function saveAndClose() {
        root.result = { section: root.section, deleted: false }
        root.close()
    }

    // Escape and the close button ask "保存修改" once something was edited ("保存" saves, "不保存"
    // drops the edits, a tap outside the question keeps the dialog); untouched, they close it.
    // "取消" never asks.
    closeAllowed: !root.edited
    closePolicy: T.Popup.NoAutoClose
    onCloseRequested: leaveQuestion.open()

    function requestClose() {
        if (root.edited)
            leaveQuestion.open()
        else
            root.close()
    }

    Shortcut {
        sequences: ["Escape"]
        enabled: root.opened && !leaveQuestion.visible
        onActivated: root.requestClose()
    }
    ResumeEditorLeaveDialog {
        id: leaveQuestion
        onAnswered: save => save ? root.saveAndClose() : root.close()
    }

    actions: [
        AppButton {
            objectName: "custom-section-dialog-delete"
            visible: root.deletable
            label: L.t("删除", "Delete")
            variant: AppButton.Variant.Danger
            compact: true
            width: 92
            onClicked: {
                root.result = { section: null, deleted: true }
                root.close()
            }
        },
        AppButton {
            objectName: "custom-section-dialog-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            width: 92
            onClicked: root.close()
        },
        AppButton {
            objectName: "custom-section-dialog-save"
            label: L.t("保存", "Save")
            compact: true
            width: 116
            onClicked: root.saveAndClose()
        }
    ]

    Column {
        width: parent.width

        EditorTextField {
            objectName: "editor-field-sectionTitle"
            width: parent.width
            label: L.t("标题", "Title")
            initialText: root.section.sectionTitle || ""
            onEdited: text => root.edit("sectionTitle", text)
        }
        EditorTextField {
            objectName: "editor-field-sectionContent"
            width: parent.width
            label: L.t("内容", "Content")
            maxLines: 8
            initialText: root.section.sectionContent || ""
            onEdited: text => root.edit("sectionContent", text)
        }
    }
}
