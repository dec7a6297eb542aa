pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Updates

// The update dialog on Windows: the decision's message and versions, then what the updater is
// doing, with the one action its phase offers. Neither the barrier nor Escape closes it; an
// optional update has a cancel button beside its action, a forced one no way out.
Item {
    id: root
    objectName: "app-update-page"

    required property WindowsUpdateBody body

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true

    readonly property int phase: root.body.view
    readonly property bool ready: root.phase === WindowsUpdateBody.Ready
    readonly property bool failed: root.phase === WindowsUpdateBody.Failed
    readonly property bool hasAction: root.ready || root.failed

    Component.onCompleted: {
        dialog.open()
        // After the first frame, and only while shown.
        Qt.callLater(root.body.start)
    }

    Connections {
        target: root.body
        function onCloseRequested() { dialog.close() }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "app-update-popup"
        title: root.body.messageTitle !== "" ? root.body.messageTitle : L.t("有新版本可用", "New version available")
        maxWidth: 480
        showCloseButton: false
        barrierDismissible: false
        closeAllowed: false

        Column {
            objectName: "app-update-dialog"
            width: parent.width
            spacing: 12

            Text {
                objectName: "app-update-message"
                visible: root.body.messageBody !== ""
                width: parent.width
                text: root.body.messageBody
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
            Text {
                objectName: "app-update-versions"
                width: parent.width
                text: root.body.versionLine
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
            Text {
                id: status
                objectName: "app-update-status"
                width: parent.width
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: root.failed ? AppTheme.error : AppTheme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: status.text
                text: {
                    switch (root.phase) {
                    case WindowsUpdateBody.Downloading:
                        return L.t("更新中", "Updating") + " " + root.body.percent + "%"
                    case WindowsUpdateBody.Verifying:
                        return L.t("正在校验安装包…", "Verifying package…")
                    case WindowsUpdateBody.Ready:
                        return L.t("新版本已就绪", "Update ready")
                    case WindowsUpdateBody.Launching:
                        return L.t("正在安装并重启…", "Installing and relaunching…")
                    case WindowsUpdateBody.Failed:
                        if (root.body.packageError)
                            return L.t("安装包校验失败，请重试", "Package verification failed, please retry")
                        if (root.body.noInstallerToDownload)
                            return L.t("没有找到可下载的安装包", "No installer is available to download")
                        return L.t("更新失败", "Update failed")
                    default:
                        return L.t("正在检查更新…", "Checking for updates…")
                    }
                }
            }
            // The download's progress; without a value (a running stripe) while none is known.
            Rectangle {
                id: track
                objectName: "app-update-progress"
                visible: root.phase === WindowsUpdateBody.Checking || root.phase === WindowsUpdateBody.Downloading
                         || root.phase === WindowsUpdateBody.Verifying
                readonly property bool determinate: root.phase === WindowsUpdateBody.Downloading && root.body.progress > 0
                width: parent.width
                height: 6
                radius: 3
                color: AppTheme.border
                clip: true

                Rectangle {
                    objectName: "app-update-progress-value"
                    visible: track.determinate
                    width: track.width * Math.min(1, Math.max(0, root.body.progress))
                    height: parent.height
                    radius: 3
                    color: AppTheme.accent
                }
                Rectangle {
                    id: stripe
                    visible: !track.determinate
                    width: track.width / 3
                    height: parent.height
                    radius: 3
                    color: AppTheme.accent
                    NumberAnimation on x {
                        running: stripe.visible
                        from: -stripe.width
                        to: track.width
                        duration: 1200
                        loops: Animation.Infinite
                    }
                }
            }
            // The phase's buttons at the end of a row (an optional update's cancel first).
            Row {
                objectName: "app-update-actions"
                visible: root.hasAction
                anchors.right: parent.right
                spacing: 8
                topPadding: 4

                AppButton {
                    objectName: "app-update-cancel"
                    visible: !root.body.forced && root.hasAction
                    variant: AppButton.Variant.Text
                    compact: true
                    label: L.t("取消", "Cancel")
                    onClicked: root.body.dismiss()
                }
                AppButton {
                    objectName: "app-update-install"
                    visible: root.ready
                    compact: true
                    label: L.t("安装并重启", "Install & Relaunch")
                    onClicked: root.body.install()
                }
                AppButton {
                    objectName: "app-update-retry"
                    visible: root.failed && !root.body.noInstallerToDownload
                    compact: true
                    label: L.t("重试", "Retry")
                    onClicked: root.body.retry()
                }
                AppButton {
                    objectName: "app-update-open-page"
                    visible: root.body.noInstallerToDownload && root.body.hasDownloadPage
                    compact: true
                    label: L.t("前往下载页面", "Open download page")
                    onClicked: root.body.openDownloadPage()
                }
            }
        }
    }
}
