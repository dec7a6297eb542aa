pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The personal information of a resume in a dialog: name, phone, email and other. Save closes with
// the edited record (the portrait address carried over unchanged); Cancel, the close button and
// Escape close with nothing. A tap outside does not close it; it never asks before closing.
AdaptiveAppDialog {
    id: root
    objectName: "personal-info-dialog"

    // The record to edit; replaced by a copy on every edit.
    property var info: ({})
    property var result

    signal finished(var result)

    icon: "person"
    maxWidth: 700
    maxHeight: 720
    barrierDismissible: false
    closePolicy: T.Popup.CloseOnEscape
    closeToolTip: L.t("关闭", "Close")
    onClosed: root.finished(root.result)

    function edit(key, text) {
        const next = Object.assign({}, root.info)
        next[key] = text
        root.info = next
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
            onClicked: {
                root.result = root.info
                root.close()
            }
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
