pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// "电脑上还没装砺言？": the download address to open on the computer, with share and copy, and the
// account to sign in with there.
// A focus scope: the navigator focuses the page, and the page hands the keyboard on to its sheet.
FocusScope {
    id: root
    objectName: "desktop-app-not-installed-page"

    required property DesktopAppNotInstalledState body
    readonly property bool overlaysPage: true

    PcConnectSheetFrame {
        onDismissed: root.body.closeRequested(undefined)

        Column {
            objectName: "desktop-app-not-installed-sheet"
            width: parent.width
            spacing: 12

            PcConnectSheetTitle { text: "电脑上还没装砺言？" }
            PcConnectSheetBodyText { text: "在电脑浏览器打开下面的地址，\n下载 Mac 或 Windows 版：" }
            Rectangle {
                width: parent.width
                height: 52
                radius: 12
                color: AppTheme.pageBackground
                border.color: AppTheme.border
                AppIcon {
                    id: installIcon
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "install_desktop"
                    size: 22
                    color: AppTheme.accent
                }
                TextEdit {
                    objectName: "desktop-app-download-url"
                    anchors.left: installIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.body.displayUrl
                    readOnly: true
                    selectByMouse: true
                    font: AppTheme.fixedFont(16, 600)
                    color: AppTheme.ink
                    wrapMode: TextEdit.WrapAnywhere
                    Accessible.name: text
                }
            }
            PcConnectSheetBodyText { text: "可以发到微信「文件传输助手」，在电脑上点开。" }
            Item { width: 1; height: 4 }
            AppButton {
                id: shareButton
                objectName: "desktop-app-share-link"
                width: parent.width
                fullWidth: true
                label: "分享链接"
                icon.name: "share"
                onClicked: {
                    const origin = shareButton.mapToGlobal(0, 0)
                    root.body.share(shareButton.width > 0 ? Qt.rect(origin.x, origin.y, shareButton.width, shareButton.height) : undefined)
                }
            }
            AppButton {
                objectName: "desktop-app-copy-link"
                width: parent.width
                fullWidth: true
                variant: AppButton.Variant.Secondary
                label: root.body.copied ? "已复制" : "复制链接"
                icon.name: root.body.copied ? "check" : "content_copy"
                onClicked: root.body.copy()
            }
            Rectangle {
                visible: root.body.accountLine !== ""
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            Row {
                visible: root.body.accountLine !== ""
                width: parent.width
                spacing: 8
                AppIcon {
                    name: "person"
                    size: 18
                    color: AppTheme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "desktop-app-account-line"
                    width: parent.width - 26
                    text: root.body.accountLine
                    font: AppTheme.fixedFont(13)
                    lineHeight: 1.5
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
