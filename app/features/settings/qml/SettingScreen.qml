pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Settings

// The Settings tab (/settings): the account with its balance and "立即充值", then account
// security, language, font size, the web pages, the update check, redemption, contact, account
// deletion and sign-out. The rows ask the screen's state; dialogs are the view's.
Rectangle {
    id: root

    required property SettingScreenState screenState

    readonly property SettingScreenState st: root.screenState
    readonly property SettingViewModel vm: root.screenState.viewModel
    // The layout class is the window's: beside the tab shell's sidebar this page is narrower than
    // the window, and a medium window must not read as a compact one.
    property real windowWidth: Window.width
    readonly property bool compact: !AppLayout.usesSidebarShell(root.windowWidth)
    // The page's title, which a screen reader hears the page by: the app bar shows it on a narrow
    // window; on a wide one the sidebar's chosen entry does, and the first heading drawn is a
    // section's.
    readonly property string pageTitle: L.t("设置", "Settings")

    objectName: "settings-screen"
    color: AppTheme.pageBackground

    Component.onDestruction: root.st.dispose()

    GlobalAppBar {
        id: appBar
        objectName: "settings-app-bar"
        visible: root.compact
        width: root.width
        height: visible ? implicitHeight : 0
        title: root.pageTitle
        showBottomDivider: true
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: appBar.height
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ConstrainedContent {
            id: content
            width: flick.width
            maxWidth: root.compact ? 100000 : 960
            leftPadding: root.compact ? 16 : 28
            rightPadding: root.compact ? 16 : 28
            topPadding: root.compact ? 16 : 24

            Column {
                width: parent.width
                spacing: 20

                // The account block.
                Rectangle {
                    width: parent.width
                    height: account.implicitHeight + 32
                    radius: 16
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border

                    Column {
                        id: account
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 14

                        Row {
                            spacing: 14
                            width: parent.width

                            Rectangle {
                                width: 52
                                height: 52
                                radius: 12
                                color: AppTheme.ink
                                clip: true
                                Image {
                                    anchors.fill: parent
                                    source: "image://asset/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg"
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    Accessible.ignored: true
                                }
                            }
                            Text {
                                objectName: "settings-display-id"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 66
                                text: root.vm.displayId
                                font: AppTheme.titleLarge
                                color: AppTheme.ink
                                elide: Text.ElideRight
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                        Item {
                            width: parent.width
                            height: Math.max(balance.implicitHeight, buyNow.implicitHeight)

                            AppIcon {
                                id: bolt
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                name: "bolt"
                                size: 22
                                color: AppTheme.accent
                            }
                            Column {
                                id: balance
                                anchors.left: bolt.right
                                anchors.leftMargin: 10
                                anchors.right: buyNow.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    text: L.t("砺点余额", "Points")
                                    font: AppTheme.labelMedium
                                    color: AppTheme.secondaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    objectName: "settings-points"
                                    width: parent.width
                                    text: root.vm.points + " " + L.t("点", "Points")
                                    font: AppTheme.titleMedium
                                    color: AppTheme.ink
                                    elide: Text.ElideRight
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            AppButton {
                                id: buyNow
                                objectName: "settings-buy-now"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                compact: true
                                label: L.t("立即充值", "Buy Now")
                                onClicked: root.st.buyNow()
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                    }
                }

                SettingsSection {
                    width: parent.width
                    title: L.t("账号与安全", "Account & security")

                    AppListRow {
                        objectName: "settings-row-account-security"
                        width: parent.width
                        title: L.t("账号与安全", "Account & security")
                        icon.name: "shield"
                        tappable: true
                        onTapped: root.st.openAccountSecurity()
                    }
                }

                SettingsSection {
                    width: parent.width
                    title: L.t("应用", "App")

                    AppListRow {
                        objectName: "settings-row-language"
                        width: parent.width
                        title: L.t("语言", "Language")
                        icon.name: "language"
                        tappable: true
                        onTapped: languageDialog.open()
                        TrailingValue {
                            objectName: "settings-language-value"
                            value: root.st.languageName
                        }
                    }
                    AppListDivider { width: parent.width }
                    AppListRow {
                        objectName: "settings-row-font-size"
                        width: parent.width
                        title: L.t("字体", "Font size")
                        icon.name: "text_size"
                        tappable: true
                        onTapped: root.st.openFontSize()
                        TrailingValue {
                            objectName: "settings-font-size-value"
                            value: root.st.fontScaleText
                        }
                    }
                }

                SettingsSection {
                    width: parent.width
                    title: L.t("关于", "About")

                    AppListRow {
                        objectName: "settings-row-terms"
                        width: parent.width
                        title: L.t("使用条款", "Terms of use")
                        icon.name: "document"
                        tappable: true
                        onTapped: root.st.openTerms()
                    }
                    AppListDivider { width: parent.width }
                    AppListRow {
                        objectName: "settings-row-privacy"
                        width: parent.width
                        title: L.t("隐私政策", "Privacy policy")
                        icon.name: "lock"
                        tappable: true
                        onTapped: root.st.openPrivacy()
                    }
                    AppListDivider { width: parent.width }
                    AppListRow {
                        objectName: "settings-row-check-update"
                        width: parent.width
                        title: L.t("检查更新", "Check for updates")
                        subtitle: root.vm.appVersion
                        icon.name: "sync"
                        tappable: true
                        onTapped: root.st.checkForUpdate()
                    }
                }

                SettingsSection {
                    width: parent.width
                    title: L.t("其他", "Others")

                    AppListRow {
                        objectName: "settings-row-redeem"
                        width: parent.width
                        title: L.t("兑换码", "Redeem Code")
                        icon.name: "gift_card"
                        tappable: true
                        onTapped: redeemDialog.open()
                    }
                    AppListDivider { width: parent.width }
                    AppListRow {
                        id: contactRow
                        objectName: "settings-row-contact"
                        width: parent.width
                        title: L.t("联系我们", "Contact us")
                        icon.name: "mail"
                        tappable: true
                        onTapped: root.st.contact()
                        TrailingValue {
                            objectName: "settings-contact-value"
                            value: root.st.languageCode === "zh" ? "微信客服" : root.st.contactEmail
                            chevron: false
                            // All the room the row leaves beside its title (its inset, icon tile
                            // and gaps): the address is cut only where the row cannot hold it.
                            maxTextWidth: Math.max(80, contactRow.width - contactRow.inset - 36 - 12 - contactTitle.advanceWidth
                                                       - contactRow.trailingGap - contactRow.inset)
                        }
                        TextMetrics {
                            id: contactTitle
                            font: AppTheme.fixedFont(15, 500)
                            text: contactRow.title
                        }
                    }
                    AppListDivider { width: parent.width }
                    AppListRow {
                        objectName: "settings-row-delete-account"
                        width: parent.width
                        title: L.t("注销账号", "Delete account")
                        icon.name: "delete"
                        tappable: true
                        onTapped: root.st.openAccountDeletion()
                    }
                }

                Rectangle {
                    width: parent.width
                    height: logoutRow.implicitHeight
                    radius: 16
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border
                    clip: true

                    AppListRow {
                        id: logoutRow
                        objectName: "settings-row-logout"
                        width: parent.width
                        title: L.t("退出登录", "Logout")
                        icon.name: "logout"
                        tappable: true
                        onTapped: logoutDialog.open()
                        // No chevron: an action, not a page.
                        Item { width: 1; height: 1 }
                    }
                }
            }
        }
    }

    AdaptiveAppDialog {
        id: languageDialog
        objectName: "settings-language-dialog"
        title: L.t("语言", "Language")
        maxWidth: 420
        actions: [
            AppButton {
                objectName: "language-cancel"
                compact: true
                variant: AppButton.Variant.Secondary
                label: L.t("取消", "Cancel")
                onClicked: languageDialog.close()
            }
        ]

        ListView {
            id: languageList
            // A list to screen readers: they count a row's place among the languages.
            Accessible.role: Accessible.List
            Accessible.name: languageDialog.title
            width: parent.width
            height: Math.min(contentHeight, root.height * 0.4)
            interactive: contentHeight > height
            clip: true
            model: root.st.languages
            delegate: Column {
                id: languageItem
                required property var modelData
                required property int index
                width: languageList.width

                Rectangle {
                    visible: languageItem.index > 0
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
                AppListRow {
                    objectName: "language-item-" + languageItem.modelData.code
                    width: parent.width
                    title: languageItem.modelData.name
                    tappable: true
                    // The current language reads checked to screen readers: both checks (see ChoiceRow in the
                    // live session's pickers).
                    checkable: false
                    checked: languageItem.modelData.current
                    Accessible.checked: languageItem.modelData.current
                    background: Rectangle {
                        radius: 10
                        color: languageItem.modelData.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.08)
                                                              : "transparent"
                    }
                    onTapped: {
                        root.st.chooseLanguage(languageItem.modelData.code)
                        languageDialog.close()
                    }
                    AppIcon {
                        visible: languageItem.modelData.current
                        name: "check_circle"
                        size: 20
                        color: AppTheme.accent
                    }
                }
            }
        }
    }

    AdaptiveAppDialog {
        id: redeemDialog
        objectName: "settings-redeem-dialog"
        title: L.t("兑换码", "Redeem Code")
        maxWidth: 440
        onOpened: {
            redeemField.text = ""
            redeemField.input.forceActiveFocus()
        }
        actions: [
            AppButton {
                objectName: "redeem-cancel"
                compact: true
                variant: AppButton.Variant.Secondary
                label: L.t("取消", "Cancel")
                onClicked: redeemDialog.close()
            },
            AppButton {
                objectName: "redeem-confirm"
                compact: true
                label: L.t("完成", "Confirm")
                onClicked: {
                    if (root.st.redeem(redeemField.text))
                        redeemDialog.close()
                }
            }
        ]

        AuthTextField {
            id: redeemField
            objectName: "redeem-code-field"
            width: parent.width
            showErrorSlot: false
            label: L.t("兑换码", "Redeem Code")
            onAccepted: {
                if (root.st.redeem(redeemField.text))
                    redeemDialog.close()
            }
        }
    }

    AdaptiveAppDialog {
        id: logoutDialog
        objectName: "settings-logout-dialog"
        initialFocusItem: logoutCancel
        title: L.t("退出登录", "Logout confirmation")
        maxWidth: 420
        actions: [
            AppButton {
                id: logoutCancel
                objectName: "logout-cancel"
                compact: true
                variant: AppButton.Variant.Secondary
                label: L.t("取消", "Cancel")
                onClicked: logoutDialog.close()
            },
            AppButton {
                objectName: "logout-confirm"
                compact: true
                variant: AppButton.Variant.Danger
                label: L.t("退出登录", "Logout")
                onClicked: {
                    logoutDialog.close()
                    root.st.logout()
                }
            }
        ]

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: L.t("确定要退出登录吗？", "Are you sure you want to logout?")
            font: AppTheme.bodyLarge
            color: AppTheme.ink
        }
    }
}
