pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// The page for copilot routes that this platform or build cannot serve. Both its back arrow and
// its button lead home.
Rectangle {
    id: root

    required property PlaceholderViewModel viewModel

    objectName: "copilot-unavailable-screen"
    color: AppTheme.pageBackground

    GlobalAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: L.t("砺言", "Vantorel")
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.viewModel.goHome()
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            anchors.centerIn: parent
            width: Math.min(scroller.width - 48, 420)
            spacing: 16

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "devices"
                size: 48
                color: AppTheme.secondaryText
            }
            Text {
                width: parent.width
                text: L.t("此功能暂不可用", "This feature is unavailable")
                font: AppTheme.titleMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: L.t("当前平台或版本暂不支持这项功能，请返回首页。",
                          "This feature is not supported on the current platform or app build. Return to Home to continue.")
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            AppButton {
                objectName: "copilot-unavailable-home"
                anchors.horizontalCenter: parent.horizontalCenter
                label: L.t("主页", "Home")
                icon.name: "home"
                compact: true
                onClicked: root.viewModel.goHome()
            }
        }
    }
}
