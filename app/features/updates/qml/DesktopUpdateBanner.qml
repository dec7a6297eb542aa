pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Updates

// The desktop auto-update banner: a card with an accent stripe that shows the desktop updater's
// state, with its action, progress and "稍后". The Windows build creates none (its updates go
// through the update dialog).
AppCard {
    id: root
    objectName: "desktop-update-banner"

    required property DesktopAutoUpdater updater
    // Shown when the state names no version.
    property string fallbackVersion
    // With a dismiss action the banner offers "稍后" where its row allows.
    property bool dismissible: false
    signal dismissRequested()

    readonly property int position: root.updater.position
    readonly property string versionText: {
        const version = root.updater.version !== "" ? root.updater.version : root.fallbackVersion
        return version !== "" ? " " + version : ""
    }
    readonly property int percent: Math.round(root.updater.progress * 100)
    readonly property bool laterShown: root.dismissible && [1, 3, 5, 8].indexOf(root.position) >= 0

    padding: 0
    clip: true
    implicitWidth: 360
    implicitHeight: content.implicitHeight + 32

    Component.onCompleted: Qt.callLater(function() {
        if (root.position === 1 || root.position === 8)
            root.updater.checkNow()
    })

    Rectangle {
        width: 4
        height: root.height
        radius: 2
        color: root.position === 8 ? AppTheme.error : AppTheme.accent
    }

    Row {
        id: content
        x: 20
        y: 16
        width: root.width - 36
        spacing: 12

        AppIcon {
            name: root.position === 8 ? "error" : "info"
            color: root.position === 8 ? AppTheme.error : AppTheme.accent
            size: 20
        }

        Column {
            width: content.width - 32 - (later.visible ? later.width + 12 : 0)
            spacing: 8

            Text {
                objectName: "desktop-update-title"
                width: parent.width
                font: AppTheme.fixedFont(15, 700)
                color: AppTheme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: {
                    switch (root.position) {
                    case 1: return L.t("有新版本可用", "New version available") + root.versionText
                    case 2: return L.t("正在检查更新…", "Checking for updates…")
                    case 3: return L.t("更新中", "Updating") + root.versionText + (root.updater.progress > 0 ? " " + root.percent + "%" : "")
                    case 4: return L.t("正在准备安装…", "Preparing to install…")
                    case 5: return L.t("新版本已就绪", "Update ready") + root.versionText
                    case 6: return L.t("正在安装并重启…", "Installing and relaunching…")
                    case 7: return L.t("新版本已就绪", "Update ready")
                    default: return L.t("更新失败", "Update failed")
                    }
                }
            }
            Text {
                objectName: "desktop-update-subtitle"
                visible: root.position === 8 && root.updater.err !== ""
                width: parent.width
                text: root.updater.err
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
            Rectangle {
                id: track
                objectName: "desktop-update-progress"
                visible: [1, 2, 3, 4, 6].indexOf(root.position) >= 0
                readonly property bool determinate: root.position === 3 && root.updater.progress > 0
                width: parent.width
                height: 4
                radius: 2
                color: AppTheme.border
                clip: true

                Rectangle {
                    width: track.determinate ? track.width * Math.min(1, root.updater.progress) : track.width / 3
                    height: parent.height
                    radius: 2
                    color: AppTheme.accent
                    NumberAnimation on x {
                        running: track.visible && !track.determinate
                        from: -track.width / 3
                        to: track.width
                        duration: 1200
                        loops: Animation.Infinite
                    }
                }
            }
            AppButton {
                objectName: "desktop-update-action"
                visible: root.position === 5 || root.position === 8
                compact: true
                label: root.position === 5 ? L.t("安装并重启", "Install & Relaunch") : L.t("重试", "Retry")
                onClicked: root.position === 5 ? root.updater.installNow() : root.updater.checkNow()
            }
        }

        AppButton {
            id: later
            objectName: "desktop-update-later"
            visible: root.laterShown
            variant: AppButton.Variant.Text
            compact: true
            label: L.t("稍后", "Later")
            onClicked: root.dismissRequested()
        }
    }
}
