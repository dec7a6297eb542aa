pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// One line on the language catalog: loading, unavailable on this node, failed (with retry), or
// the view model's notice. With a fresh catalog and no notice it takes no space.
Item {
    id: root
    objectName: "language-catalog-status"

    property CopilotViewModel viewModel

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    readonly property string statusText: {
        switch (bridge.catalogStatus) {
        case CopilotSettingsBridge.Loading: return L.t("正在加载语言列表", "Loading languages")
        case CopilotSettingsBridge.Unavailable: return L.t("当前节点暂不可开始面试", "Interviews are currently unavailable on this node")
        case CopilotSettingsBridge.Failed: return L.t("语言列表加载失败，可重试", "Languages could not be loaded. Please retry.")
        default: return bridge.languageNotice
        }
    }

    visible: root.statusText !== ""
    implicitHeight: visible ? Math.max(line.implicitHeight, retry.visible ? retry.implicitHeight : 0) + 8 : 0
    implicitWidth: 300

    Text {
        id: line
        objectName: "language-catalog-status-text"
        anchors.left: parent.left
        anchors.right: retry.visible ? retry.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.statusText
        wrapMode: Text.Wrap
        font: AppTheme.fixedFont(13)
        color: bridge.catalogStatus === CopilotSettingsBridge.Failed || bridge.catalogStatus === CopilotSettingsBridge.Unavailable
               ? AppTheme.error : AppTheme.secondaryText
    }
    AppButton {
        id: retry
        objectName: "language-catalog-retry"
        visible: bridge.catalogRetryShown
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: L.t("重试", "Retry")
        variant: AppButton.Variant.Text
        compact: true
        hasAction: !(root.viewModel && root.viewModel.isLoadingInterviewLanguages)
        onClicked: bridge.reloadLanguages()
    }
}
