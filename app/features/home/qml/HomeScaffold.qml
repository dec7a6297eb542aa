pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// The frame of the signed-in tabs: a bottom bar with three destinations below 700 px, a sidebar
// with sections, settings, help and the account footer from 700 px. The tab content goes inside.
Item {
    id: root

    required property HomeScaffoldState scaffoldState
    default property alias content: contentSlot.data
    readonly property bool sidebar: AppLayout.usesSidebarShell(width)
    // Off for a page that is framed by the sidebar only: in a compact window it stands alone.
    property bool bottomBarShown: true
    readonly property bool bottomBarVisible: !root.sidebar && root.bottomBarShown

    // The sidebar's "笔试辅助": the written-test entry, wired where it exists.
    signal writtenTestRequested()

    // The account footer lives with the sidebar: it loads the balance afresh whenever a wider
    // window brings the sidebar back.
    onSidebarChanged: root.scaffoldState.sidebarShown = root.sidebar
    Component.onCompleted: root.scaffoldState.sidebarShown = root.sidebar

    // Opens the written-test relay (after asking to stop a running home relay); set by the shell.
    property CopilotEntryActions entryActions
    onWrittenTestRequested: if (root.entryActions) root.entryActions.startWrittenTest(root)

    RelayCollisionOnDemand {
        owner: root
        guard: root.entryActions ? root.entryActions.relayGuard : null
    }

    Rectangle {
        id: sidebarColumn
        objectName: "home-sidebar"
        visible: root.sidebar
        width: root.sidebar ? 240 : 0
        height: parent.height
        color: "#F5F1EB"
        // A group to screen readers: its pages (主页, 资料, 模拟面试, 设置) are one choice, each
        // counted among the pages, past the entries between them that open no page.
        Accessible.role: Accessible.Grouping

        Column {
            id: sidebarTop
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 14
            spacing: 2

            Row {
                spacing: 10
                height: 44
                Rectangle {
                    width: 30
                    height: 30
                    radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: "#D97757"
                    Text {
                        anchors.centerIn: parent
                        text: "砺"
                        color: "white"
                        font.pixelSize: 16
                        font.bold: true
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("砺言", "Vantorel")
                    font.pixelSize: 16
                    font.bold: true
                    color: AppTheme.ink
                    elide: Text.ElideRight
                }
            }
            Text {
                text: L.t("主要功能", "Features")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: AppTheme.secondaryText
                topPadding: 10
                bottomPadding: 4
            }
            SidebarEntry { route: "/"; iconName: "home"; label: L.t("主页", "Home") }
            SidebarEntry { route: "/resumes"; iconName: "folder"; label: L.t("资料", "Materials") }
            SidebarEntry { route: "/mock-interview"; iconName: "mic"; label: L.t("模拟面试", "Mock Interview") }
            SidebarEntry { route: ""; iconName: "document"; label: L.t("笔试辅助", "Assessment Copilot"); actionId: "writtenTest" }
            Text {
                text: L.t("学习资料", "Library")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: AppTheme.secondaryText
                topPadding: 10
                bottomPadding: 4
            }
            SidebarEntry { route: ""; iconName: "book"; label: L.t("面经题库", "Interview Question Bank"); external: true; address: "/interview-questions?app_shell=1" }
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 14
            spacing: 2

            SidebarEntry { route: "/settings"; iconName: "settings"; label: L.t("设置", "Settings") }
            SidebarEntry { route: ""; iconName: "help"; label: L.t("帮助", "Help"); external: true; address: "/help" }
            Rectangle { width: parent.width; height: 1; color: "#E6E0D8" }

            T.AbstractButton {
                id: footer
                objectName: "sidebar-user-footer"
                Accessible.name: root.scaffoldState.maskedPhone
                // The balance it shows under the phone number.
                Accessible.description: balanceText.text
                width: parent.width
                height: 56
                onClicked: userMenu.open()
                background: Rectangle { radius: 8; color: footer.hovered ? "white" : "transparent" }
                contentItem: Item {
                    Rectangle {
                        id: avatar
                        width: 34
                        height: 34
                        radius: 8
                        color: "white"
                        border.color: "#E6E0D8"
                        anchors.verticalCenter: parent.verticalCenter
                        AppIcon { anchors.centerIn: parent; name: "person"; size: 18; color: AppTheme.secondaryText }
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 8
                        anchors.right: buy.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "sidebar-phone"
                            width: parent.width
                            text: root.scaffoldState.maskedPhone
                            font.pixelSize: 13
                            color: AppTheme.ink
                            elide: Text.ElideRight
                        }
                        Row {
                            spacing: 2
                            AppIcon { name: "bolt"; size: 13; color: "#D97757" }
                            Text {
                                id: balanceText
                                objectName: "sidebar-balance"
                                text: root.scaffoldState.balanceText + " " + L.t("砺点", "Points")
                                font.pixelSize: 12
                                color: AppTheme.secondaryText
                            }
                        }
                    }
                    T.Button {
                        id: buy
                        objectName: "sidebar-purchase"
                        text: L.t("购买", "Purchase")
                        Accessible.name: buy.text
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: 28
                        width: buyLabel.implicitWidth + 20
                        onClicked: root.scaffoldState.purchase()
                        background: Rectangle { radius: 14; color: "#17120E" }
                        contentItem: Text {
                            id: buyLabel
                            text: buy.text
                            color: "white"
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }

                // The account menu: its one entry takes the keyboard focus when it opens (Down,
                // Up and Tab keep it there), Enter or Space chooses it, Escape or a tap beside the
                // menu closes it and the focus goes back to the footer.
                T.Popup {
                    id: userMenu
                    objectName: "sidebar-user-menu"
                    y: -height - 4
                    width: footer.width
                    // Kept inside the window at its edges.
                    margins: 8
                    // A template popup has no size of its own: as tall as its entry.
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    padding: 4
                    focus: true
                    // A tap beside the menu only closes it, and a screen reader meets nothing
                    // behind it to press meanwhile.
                    modal: true
                    dim: false
                    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
                    onOpened: logoutItem.forceActiveFocus(Qt.OtherFocusReason)
                    readonly property PopupReading reading: PopupReading {
                        popup: userMenu
                        title: L.t("账号菜单", "Account menu")
                    }
                    background: Rectangle { radius: 8; color: "white"; border.color: "#E6E0D8" }
                    contentItem: T.MenuItem {
                        id: logoutItem
                        objectName: "sidebar-logout"
                        text: L.t("退出登录", "Logout")
                        Accessible.name: logoutItem.text
                        implicitHeight: 42
                        focusPolicy: Qt.StrongFocus
                        onClicked: {
                            userMenu.close()
                            logoutDialog.get().open()
                        }
                        background: Rectangle {
                            radius: 6
                            color: logoutItem.down || logoutItem.hovered || logoutItem.activeFocus ? "#FBEDEB" : "transparent"
                        }
                        contentItem: Row {
                            spacing: 8
                            leftPadding: 8
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "logout"; size: 18; color: "#B91C1C" }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: logoutItem.text
                                color: "#B91C1C"
                                font.pixelSize: 14
                            }
                        }
                    }
                }
            }
        }
    }

    // The page a key chose on the sidebar, told to a screen reader (the entries say when).
    SpokenNotices {
        id: pageNotice
        objectName: "sidebar-page-notice"
    }

    Rectangle {
        visible: root.sidebar
        x: sidebarColumn.width
        width: 1
        height: parent.height
        color: "#E6E0D8"
    }

    Item {
        id: contentSlot
        x: root.sidebar ? sidebarColumn.width + 1 : 0
        width: parent.width - x
        height: parent.height - (root.bottomBarVisible ? bottomBar.height : 0)
    }

    Rectangle {
        id: bottomBar
        objectName: "home-bottom-bar"
        visible: root.bottomBarVisible
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.bottomBarVisible ? 60 : 0
        color: "white"
        Rectangle { width: parent.width; height: 1; color: "#ECE7E1" }

        Row {
            anchors.fill: parent
            Repeater {
                model: [
                    { route: "/", icon: "home", zh: "主页", en: "Home" },
                    { route: "/resumes", icon: "folder", zh: "资料", en: "Materials" },
                    { route: "/settings", icon: "person", zh: "我", en: "Profile" }
                ]
                delegate: T.AbstractButton {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool selected: root.scaffoldState.bottomBarIndex === index
                    objectName: "bottom-tab-" + index
                    width: bottomBar.width / 3
                    height: bottomBar.height
                    Accessible.name: L.t(modelData.zh, modelData.en)
                    // The page on show reads checked to screen readers, as its colour shows it.
                    checkable: false
                    checked: tab.selected
                    Accessible.checked: tab.selected
                    onClicked: root.scaffoldState.openBottomBar(modelData.route)
                    // The theme's bottom bar: the selected destination in ink with a weight-500
                    // label, the others muted with weight-400 labels.
                    contentItem: Column {
                        anchors.centerIn: parent
                        spacing: 2
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tab.modelData.icon
                            size: 22
                            color: tab.selected ? AppTheme.ink : AppTheme.mutedText
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: L.t(tab.modelData.zh, tab.modelData.en)
                            font.pixelSize: 12
                            font.weight: tab.selected ? Font.Medium : Font.Normal
                            color: tab.selected ? AppTheme.ink : AppTheme.mutedText
                        }
                    }
                }
            }
        }
    }

    // Made when first asked for.
    DialogOnDemand {
        id: logoutDialog
        owner: root
        component: AdaptiveAppDialog {
            id: logout
            objectName: "sidebar-logout-dialog"
            initialFocusItem: logoutCancel
            title: L.t("退出登录", "Logout confirmation")
            maxWidth: 400
            actions: [
                AppButton {
                    id: logoutCancel
                    objectName: "sidebar-logout-cancel"
                    compact: true
                    variant: AppButton.Variant.Text
                    label: L.t("取消", "Cancel")
                    onClicked: logout.close()
                },
                AppButton {
                    objectName: "sidebar-logout-confirm"
                    compact: true
                    variant: AppButton.Variant.Danger
                    label: L.t("退出登录", "Logout")
                    onClicked: {
                        logout.close()
                        root.scaffoldState.logout()
                    }
                }
            ]
            Text {
                width: parent.width
                text: L.t("确定要退出登录吗？", "Are you sure you want to logout?")
                font.pixelSize: 14
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
        }
    }

    component SidebarEntry: T.AbstractButton {
        id: entry
        property string route
        property string iconName
        property string label
        property string actionId
        property bool external: false
        property string address
        readonly property bool selected: route !== "" && root.scaffoldState.sidebarRoute === route
        objectName: "sidebar-entry-" + (route !== "" ? route : (actionId !== "" ? actionId : iconName))
        width: parent ? parent.width : 216
        height: 44
        topInset: 2
        bottomInset: 2
        Accessible.name: label
        // The page on show reads checked to screen readers, as its highlight shows it: an entry
        // of a page is one of a single choice, a radio button (whose checked state screen readers
        // speak); an entry that opens something else is a button.
        readonly property int accessibleRole: route !== "" ? Accessible.RadioButton : Accessible.Button
        checkable: false
        checked: selected
        Accessible.checkable: route !== ""
        Accessible.checked: selected
        // A page chosen by a key on its entry (the focus stays on the entry) is told to a screen
        // reader, which speaks a radio button's new state after Space only, not after Return.
        onSelectedChanged: if (entry.selected && entry.activeFocus) pageNotice.tell(L.t("当前页面：", "Current page: ") + entry.label)
        onClicked: {
            if (route !== "")
                root.scaffoldState.openSidebarTab(route)
            else if (external)
                root.scaffoldState.openExternal(address)
            else if (actionId !== "")
                root.writtenTestRequested()
        }
        background: Rectangle {
            radius: 8
            color: entry.selected || entry.hovered ? "white" : "transparent"
            Rectangle {
                visible: entry.selected
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                width: 2
                height: 18
                color: "#D97757"
            }
        }
        contentItem: Row {
            spacing: 10
            leftPadding: 12
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: entry.iconName
                size: 19
                color: entry.selected ? "#17120E" : "#6B645D"
            }
            // One line; a label longer than the entry's width (an English one) takes a second
            // line in the entry's height rather than losing its end.
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, entry.width - 12 - 19 - 10 - (entry.external ? 22 : 0) - 8)
                text: entry.label
                font.pixelSize: 14
                font.weight: entry.selected ? Font.DemiBold : Font.Medium
                color: entry.selected ? "#17120E" : "#6B645D"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AppIcon {
                visible: entry.external
                anchors.verticalCenter: parent.verticalCenter
                name: "north_east"
                size: 12
                color: "#6B645D"
            }
        }
    }
}
