pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// The notices under Home's header: the app's announcement from the version document, then an
// update that is ready to install or that must be installed. Takes no height when neither shows.
Column {
    id: root

    required property HomeScreenState screenState
    // None when the build has no update check.
    readonly property HomeVersionNotices notices: root.screenState.versionNotices
    readonly property string bannerText: L.t(root.screenState.bannerZh, root.screenState.bannerEn)
    readonly property int updateNotice: root.notices ? root.notices.notice : HomeVersionNotices.Hidden

    objectName: "home-version-notices"
    spacing: 0

    // A box with an accent stripe on its left edge: icon, title (two lines at most), an optional
    // subtitle and an optional compact button on the right.
    component NoticeBlock: Rectangle {
        id: block

        property string icon
        property string title
        property string subtitle
        property string buttonLabel
        signal buttonClicked()

        width: parent ? parent.width : 0
        implicitHeight: Math.max(texts.implicitHeight, button.visible ? button.implicitHeight : 0) + 24
        height: implicitHeight
        radius: 8
        color: "#FBF9F6"
        clip: true
        // What it says, read where it is drawn (its button is read on its own).
        readonly property string says: block.subtitle !== "" ? block.title + L.t("，", ", ") + block.subtitle : block.title
        Accessible.role: Accessible.StaticText
        Accessible.name: block.says

        // A notice that comes by itself: a screen reader is told what it says as it shows, once
        // (not again as the user comes back to Home).
        NoticeNode {
            objectName: block.objectName + "-told"
            text: block.says
        }

        Rectangle {
            objectName: "notice-stripe"
            width: 3
            height: parent.height
            color: "#D97757"
        }
        AppIcon {
            id: icon
            x: 17
            anchors.verticalCenter: parent.verticalCenter
            name: block.icon
            size: 20
            color: "#D97757"
        }
        Column {
            id: texts
            x: icon.x + icon.width + 10
            anchors.verticalCenter: parent.verticalCenter
            width: (button.visible ? button.x - 12 : block.width - 14) - x
            spacing: 2
            Text {
                objectName: "notice-title"
                width: parent.width
                text: block.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                lineHeight: 1.3
                color: "#17120E"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "notice-subtitle"
                visible: text !== ""
                width: parent.width
                text: block.subtitle
                font.pixelSize: 12
                color: "#7A726A"
                elide: Text.ElideRight
            }
        }
        AppButton {
            id: button
            objectName: "notice-button"
            visible: block.buttonLabel !== ""
            compact: true
            label: block.buttonLabel
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            onClicked: block.buttonClicked()
        }
    }

    Item { width: 1; height: root.bannerText !== "" ? 16 : 0 }
    NoticeBlock {
        objectName: "home-banner"
        visible: root.bannerText !== ""
        icon: "celebration"
        title: root.bannerText
    }

    Item { width: 1; height: root.updateNotice === HomeVersionNotices.Hidden ? 0 : (root.bannerText !== "" ? 12 : 16) }
    NoticeBlock {
        objectName: "home-update-notice"
        visible: root.updateNotice !== HomeVersionNotices.Hidden
        icon: "system_update"
        title: root.updateNotice === HomeVersionNotices.Forced
               ? (root.notices.messageTitle !== "" ? root.notices.messageTitle : L.t("有新版本可用", "New version available"))
               : L.t("新版本已就绪", "Update ready")
        subtitle: root.notices ? root.notices.versionLine : ""
        buttonLabel: root.updateNotice === HomeVersionNotices.Forced ? L.t("立即更新", "Update now") : L.t("安装并重启", "Install & Relaunch")
        onButtonClicked: {
            if (root.updateNotice === HomeVersionNotices.Forced)
                root.notices.openUpdatePage()
            else
                root.notices.install()
        }
    }
}
