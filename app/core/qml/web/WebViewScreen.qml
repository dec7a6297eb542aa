pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core

// One of the product's web pages. On the desktop the page opens in the system browser after the
// first frame, and this page says so and offers to open it again; on phones the page is shown
// embedded. These desktop texts are Chinese in both languages.
Rectangle {
    id: root

    required property WebViewScreenViewModel viewModel

    objectName: "web-page"
    color: AppTheme.pageBackground

    Component.onCompleted: Qt.callLater(root.viewModel.pageShown)

    GlobalAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.viewModel.title
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.viewModel.back()
    }

    Column {
        visible: !root.viewModel.embedded
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        Text {
            objectName: "web-page-opened"
            width: parent.width
            text: "「" + root.viewModel.title + "」已在系统浏览器中打开"
            font: AppTheme.titleSmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "web-page-retry-hint"
            width: parent.width
            text: "如果浏览器没有自动打开，请点击下方按钮重试。"
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        AppButton {
            objectName: "web-page-open-in-browser"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "在浏览器中打开"
            variant: AppButton.Variant.Text
            onClicked: root.viewModel.openInBrowser()
        }
    }

    // The embedded web view is loaded only where it is used, so the desktop never starts a web
    // engine.
    Loader {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: root.viewModel.embedded
        source: "EmbeddedWebView.qml"
        onLoaded: item.url = root.viewModel.url
    }
}
