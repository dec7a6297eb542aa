pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The personal information of a resume in a dialog: name, phone, email and other. Save closes with
// the edited record (the portrait address carried over unchanged); Cancel closes with nothing, and
// so do the close button and Escape, which first ask whether to save once a field was edited. A
// tap outside does not close it.
AdaptiveAppDialog {
    id: root
    objectName: "personal-info-dialog"

    // The record to edit; replaced by a copy on every edit.
    property var info: ({})
    property var result
    // A field was edited.
    property bool edited: false

    signal finished(var result)

    icon: "person"
    maxWidth: 700
    maxHeight: 720
    barrierDismissible: false
    closeToolTip: L.t("关闭", "Close")
    onClosed: root.finished(root.result)

    function edit(key, text) {
        const next = Object.assign({}, root.info)
        next[key] = text
        root.info = next
        root.edited = true
    }
    function saveAndClose() {
        root.result = root.info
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
            objectName: "personal-info-dialog-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            width: 92
            onClicked: root.close()
        },
        AppButton {
            objectName: "personal-info-dialog-save"
            label: L.t("保存", "Save")
            compact: true
            width: 116
            onClicked: root.saveAndClose()
        }
    ]

    Column {
        width: parent.width

        EditorTextField {
            objectName: "editor-field-name"
            width: parent.width
            label: L.t("姓名", "Name")
            initialText: root.info.name || ""
            onEdited: text => root.edit("name", text)
        }
        EditorTextField {
            objectName: "editor-field-phone"
            width: parent.width
            label: L.t("电话", "Phone")
            keyboardType: Qt.ImhDialableCharactersOnly
            initialText: root.info.phone || ""
            onEdited: text => root.edit("phone", text)
        }
        EditorTextField {
            objectName: "editor-field-email"
            width: parent.width
            label: L.t("邮箱", "Email")
            keyboardType: Qt.ImhEmailCharactersOnly
            initialText: root.info.email || ""
            onEdited: text => root.edit("email", text)
        }
        EditorTextField {
            objectName: "editor-field-other"
            width: parent.width
            label: L.t("其他", "Other")
            maxLines: 3
            initialText: root.info.other || ""
            onEdited: text => root.edit("other", text)
        }
    }
}
