pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The entry list's footer while more pages exist: a spinner while the next page is asked for (the
// list asks once the footer is in view), or "重试" after a failed page.
Item {
    id: root

    required property KnowledgeBaseEntryList list
    readonly property bool failed: root.list.viewModel.hasLoadMoreError

    objectName: "knowledge-base-list-footer"
    implicitHeight: 64


    Spinner {
        color: AppTheme.secondaryText
        visible: !root.failed
        anchors.centerIn: parent
        width: 20
        height: 20
    }
    AppButton {
        objectName: "knowledge-base-list-retry"
        visible: root.failed
        anchors.centerIn: parent
        label: L.t("重试", "Retry")
        icon.name: "sync"
        variant: AppButton.Variant.Secondary
        compact: true
        onClicked: root.list.retryNextPage()
    }
}
