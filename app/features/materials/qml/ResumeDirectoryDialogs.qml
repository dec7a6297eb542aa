pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Materials

// The resume list's dialogs, shared by the materials page and the all-resumes page: "重命名" with
// the current title, "删除简历" with its confirmation, and the add-resume choice ("新建空白简历" /
// "导入简历文件"). Rename and delete close only when the server agreed; otherwise the page's toast
// shows and the dialog stays with what was typed. While one is open the page counts as covered.
Item {
    id: root

    required property MaterialsScreenState screenState
    // The add-resume choice as a dialog on expanded windows, else as a bottom sheet.
    property bool expanded: true

    property string resumeId
    property bool busy: false

    function rename(row) {
        root.resumeId = row.id
        renameField.text = row.title
        root.busy = false
        renameDialog.open()
    }
    function remove(row) {
        root.resumeId = row.id
        root.busy = false
        deleteDialog.open()
    }
    function addResume() {
        if (root.expanded) addDialog.open()
        else addSheet.open()
    }

    Connections {
        target: root.screenState
        function onRenameFinished(resumeId, succeeded) {
            if (resumeId !== root.resumeId) return
            root.busy = false
            if (succeeded) renameDialog.close()
        }
        function onDeleteFinished(resumeId, succeeded) {
            if (resumeId !== root.resumeId) return
            root.busy = false
            if (succeeded) deleteDialog.close()
        }
    }

    AdaptiveAppDialog {
        id: renameDialog
        objectName: "materials-rename-dialog"
        parent: T.Overlay.overlay
        title: L.t("重命名", "Rename")
        icon: "edit"
        maxWidth: 460
        showCloseButton: false
        onOpened: { root.screenState.setCovered(true); renameField.forceActiveFocus() }
        onClosed: root.screenState.setCovered(false)
        actions: [
            AppButton {
                objectName: "materials-rename-cancel"
                label: L.t("取消", "Cancel")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: renameDialog.close()
            },
            AppButton {
                objectName: "materials-rename-update"
                label: L.t("更新", "Update")
                compact: true
                loading: root.busy
                onClicked: { root.busy = true; root.screenState.renameResume(root.resumeId, renameField.text) }
            }
        ]
        Rectangle {
            width: parent.width
            height: 42
            radius: 10
            color: AppTheme.white
            border.width: renameField.activeFocus ? 2 : 1
            border.color: renameField.activeFocus ? AppTheme.accent : AppTheme.border
            T.TextField {
                id: renameField
                objectName: "materials-rename-field"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                selectByMouse: true
                Accessible.name: L.t("简历名称", "Resume title")
            }
        }
    }

    AdaptiveAppDialog {
        id: deleteDialog
        objectName: "materials-delete-dialog"
        initialFocusItem: deleteCancel
        parent: T.Overlay.overlay
        title: L.t("删除简历", "Delete resume")
        icon: "delete"
        iconColor: AppTheme.error
        maxWidth: 460
        showCloseButton: false
        onOpened: root.screenState.setCovered(true)
        onClosed: root.screenState.setCovered(false)
        actions: [
            AppButton {
                id: deleteCancel
                objectName: "materials-delete-cancel"
                label: L.t("取消", "Cancel")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: deleteDialog.close()
            },
            AppButton {
                objectName: "materials-delete-confirm"
                label: L.t("删除", "Delete")
                variant: AppButton.Variant.Danger
                compact: true
                loading: root.busy
                onClicked: { root.busy = true; root.screenState.deleteResume(root.resumeId) }
            }
        ]
        Text {
            width: parent.width
            text: L.t("确定要删除这份简历吗？", "Are you sure you want to delete this resume?")
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    AdaptiveAppDialog {
        id: addDialog
        objectName: "materials-add-resume"
        parent: T.Overlay.overlay
        title: L.t("添加简历", "Add resume")
        icon: "add"
        maxWidth: 420
        onOpened: root.screenState.setCovered(true)
        onClosed: root.screenState.setCovered(false)
        Column {
            width: parent.width
            AppListRow {
                objectName: "materials-add-blank"
                width: parent.width
                title: L.t("新建空白简历", "Create blank resume")
                icon.name: "edit"
                tappable: true
                divider: true
                onTapped: { addDialog.close(); root.screenState.createBlankResume() }
            }
            AppListRow {
                objectName: "materials-add-import"
                width: parent.width
                title: L.t("导入简历文件", "Import resume file")
                icon.name: "upload_file"
                tappable: true
                onTapped: { addDialog.close(); root.screenState.uploadResume() }
            }
        }
    }

    AppPopup {
        id: addSheet
        objectName: "materials-add-resume-sheet"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        x: 0
        y: parent ? parent.height - height : 0
        width: parent ? parent.width : 0
        padding: 0
        topPadding: 8
        bottomPadding: 24
        // Bound, as the other bottom sheets' heights are: left to the popup, the sheet kept the
        // height of its handle alone and its rows fell below the window.
        height: sheetColumn.implicitHeight + topPadding + bottomPadding
        onOpened: root.screenState.setCovered(true)
        onClosed: root.screenState.setCovered(false)
        background: Rectangle {
            color: AppTheme.white
            radius: 16
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: AppTheme.white }
        }
        contentItem: Column {
            id: sheetColumn
            Rectangle {
                objectName: "materials-add-resume-handle"
                width: 36
                height: 4
                radius: 2
                color: AppTheme.border
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 8 }
            AppListRow {
                objectName: "materials-add-blank-row"
                width: parent.width
                title: L.t("新建空白简历", "Create blank resume")
                icon.name: "edit"
                tappable: true
                divider: true
                onTapped: { addSheet.close(); root.screenState.createBlankResume() }
            }
            AppListRow {
                objectName: "materials-add-import-row"
                width: parent.width
                title: L.t("导入简历文件", "Import resume file")
                icon.name: "upload_file"
                tappable: true
                onTapped: { addSheet.close(); root.screenState.uploadResume() }
            }
        }
    }
}
