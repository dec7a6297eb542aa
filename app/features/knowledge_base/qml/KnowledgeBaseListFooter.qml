pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The entry list's footer while more pages exist: it asks for the next page as soon as it is
// built (shown), with a spinner; after a failed page it shows "重试" instead.
Item {
    id: root

    required property KnowledgeBaseEntryList list
    readonly property bool failed: root.list.viewModel.hasLoadMoreError

    objectName: "knowledge-base-list-footer"
    implicitHeight: 64

    Component.onCompleted: if (!root.failed) root.list.requestNextPage()
    onFailedChanged: if (!root.failed) root.list.requestNextPage()

    Spinner {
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
