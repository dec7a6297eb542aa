pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// "确定要删除这个知识条目吗？": "删除" deletes and closes once the deletion succeeded; a failure keeps
// the dialog open (the list shows the toast).
AdaptiveAppDialog {
    id: root

    required property KnowledgeBaseEntryList list
    property string entryId

    objectName: "knowledge-base-delete"
    initialFocusItem: cancelButton
    title: L.t("删除", "Delete")
    icon: "warning"
    iconColor: AppTheme.error
    maxWidth: 460

    Connections {
        target: root.list
        function onDeleteFinished(deleted: bool) {
            if (deleted && root.visible)
                root.close()
        }
    }

    actions: [
        AppButton {
            id: cancelButton
            objectName: "knowledge-base-delete-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "knowledge-base-delete-confirm"
            label: L.t("删除", "Delete")
            variant: AppButton.Variant.Danger
            compact: true
            loading: root.list.deleting
            onClicked: root.list.deleteEntry(root.entryId)
        }
    ]

    Text {
        width: parent.width
        text: L.t("确定要删除这个知识条目吗？", "Are you sure you want to delete this item?")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
