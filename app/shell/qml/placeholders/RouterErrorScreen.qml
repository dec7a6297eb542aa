pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// Shown for a location that matches no page, or that redirects too often.
Rectangle {
    id: root

    required property PlaceholderViewModel viewModel

    objectName: "router-error"
    color: AppTheme.pageBackground

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        Text {
            width: parent.width
            text: L.t("页面不存在", "Page not found")
            font: AppTheme.titleMedium
            color: AppTheme.ink
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            width: parent.width
            text: root.viewModel.location
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
        AppButton {
            anchors.horizontalCenter: parent.horizontalCenter
            label: L.t("主页", "Home")
            compact: true
            onClicked: root.viewModel.goHome()
        }
    }
}
