pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Updates

// The update dialog on a phone: the message and versions, the package updater's phase, its main
// button, and "稍后" before it for an optional update. A tap outside never closes it; the back
// action and Escape close an optional update only.
Item {
    id: root
    objectName: "phone-update-page"

    required property PhoneUpdateBody body

    readonly property bool overlaysPage: true
    readonly property int view: root.body.view

    Component.onCompleted: dialog.open()

    Connections {
        target: root.body
        function onCloseRequested() { dialog.close() }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "phone-update-popup"
        title: root.body.messageTitle !== "" ? root.body.messageTitle : L.t("有新版本可用", "New version available")
        maxWidth: 480
        showCloseButton: false
        barrierDismissible: false
        closeAllowed: false
        // The back action and Escape close an optional update, answering no.
        closePolicy: root.body.forced ? Popup.NoAutoClose : Popup.CloseOnEscape
        onClosed: root.body.later()

        Column {
            objectName: "phone-update-dialog"
            width: parent.width
            spacing: 12

            Text {
                visible: root.body.messageBody !== ""
                width: parent.width
                text: root.body.messageBody
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
            Text {
                width: parent.width
                text: root.body.versionLine
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
            Text {
                id: status
                objectName: "phone-update-status"
                visible: root.view !== PhoneUpdateBody.Idle
                width: parent.width
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: root.view === PhoneUpdateBody.Failed ? AppTheme.error : AppTheme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: status.text
                text: {
                    switch (root.view) {
                    case PhoneUpdateBody.Downloading:
                        return L.t("更新中", "Updating") + " " + root.body.percent + "%"
                    case PhoneUpdateBody.Verifying:
                        return L.t("正在校验安装包…", "Verifying package…")
                    case PhoneUpdateBody.OpeningInstaller:
                        return L.t("正在打开安装程序…", "Opening installer…")
                    case PhoneUpdateBody.Failed:
                        if (root.body.failure === PhoneUpdateBody.PermissionDenied)
                            return L.t("需在系统设置里允许「安装未知应用」", "Allow \"install unknown apps\" in system settings")
                        if (root.body.failure === PhoneUpdateBody.ChecksumMismatch)
                            return L.t("安装包校验失败，请重试", "Package verification failed, please retry")
                        return L.t("更新失败", "Update failed")
                    default:
                        return ""
                    }
                }
            }
            Rectangle {
                id: track
                visible: root.view === PhoneUpdateBody.Downloading
                width: parent.width
                height: 6
                radius: 3
                color: AppTheme.border

                Rectangle {
                    width: track.width * Math.min(1, Math.max(0, root.body.progress))
                    height: parent.height
                    radius: 3
                    color: AppTheme.accent
                }
            }
            Row {
                readonly property bool hasMain: root.view === PhoneUpdateBody.Idle || root.view === PhoneUpdateBody.OpeningInstaller
                                                || root.view === PhoneUpdateBody.Failed
                visible: hasMain
                anchors.right: parent.right
                spacing: 8
                topPadding: 4

                AppButton {
                    objectName: "phone-update-later"
                    visible: !root.body.forced
                    variant: AppButton.Variant.Text
                    compact: true
                    label: L.t("稍后", "Later")
                    onClicked: root.body.later()
                }
                AppButton {
                    objectName: "phone-update-main"
                    compact: true
                    label: root.view === PhoneUpdateBody.Idle ? L.t("立即更新", "Update now") : L.t("重试", "Retry")
                    onClicked: root.body.downloadAndInstall()
                }
            }
        }
    }
}
