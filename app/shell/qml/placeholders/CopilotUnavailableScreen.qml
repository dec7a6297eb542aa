pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// The page for copilot routes that this platform or build cannot serve.
Rectangle {
    id: root

    required property PlaceholderViewModel viewModel

    objectName: "copilot-unavailable"
    color: AppTheme.pageBackground

    GlobalAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: L.t("砺言", "Vantorel")
        showBottomDivider: true
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        Text {
            width: parent.width
            text: L.t("此功能暂不可用", "This feature is unavailable")
            font: AppTheme.titleMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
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
            compact: true
            onClicked: root.viewModel.goHome()
        }
    }
}
