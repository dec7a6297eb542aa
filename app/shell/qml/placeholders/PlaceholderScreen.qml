pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// Stands in for a feature this build does not have yet, and says so.
Rectangle {
    id: root

    required property PlaceholderViewModel viewModel

    objectName: "placeholder-screen"
    color: AppTheme.pageBackground

    GlobalAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: L.t(root.viewModel.featureZh, root.viewModel.featureEn)
        showBack: root.viewModel.canGoBack
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.viewModel.goBack()
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        Text {
            objectName: "placeholder-title"
            width: parent.width
            text: L.t("「" + root.viewModel.featureZh + "」尚未开放",
                      root.viewModel.featureEn + " is not available yet")
            font: AppTheme.titleMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "placeholder-message"
            width: parent.width
            text: L.t("这个功能还在开发中，目前无法使用。", "This feature is still being built and cannot be used yet.")
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            AppButton {
                objectName: "placeholder-back"
                visible: root.viewModel.canGoBack
                label: L.t("返回", "Back")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: root.viewModel.goBack()
            }
            AppButton {
                objectName: "placeholder-home"
                label: L.t("主页", "Home")
                compact: true
                onClicked: root.viewModel.goHome()
            }
        }
    }
}
