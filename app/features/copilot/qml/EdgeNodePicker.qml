pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The region picker: a dialog on wide windows, a full-screen page otherwise; each opening reloads
// the nodes and measures once. The choice goes to the view model; `closed` when it is gone.
//
// Home: `EdgeNodePicker { viewModel: vm }` then open().
Item {
    id: root
    objectName: "edge-node-picker"

    property CopilotViewModel viewModel
    readonly property bool opened: dialog.visible || page.visible

    signal closed()

    function open() {
        const overlay = dialog.parent
        if (AppLayout.usesExpandedContent(overlay ? overlay.width : 0))
            dialog.open()
        else
            page.open()
    }
    function close() {
        dialog.close()
        page.close()
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "edge-node-dialog"
        title: L.t("选择区域", "Select region")
        icon: "language"
        maxWidth: 620
        maxHeight: 700
        scrollable: false
        contentPadding: 8
        onAboutToShow: dialogList.refresh()
        onClosed: root.closed()
        EdgeNodeList {
            id: dialogList
            width: parent.width
            height: 480
            viewModel: root.viewModel
            onFinished: dialog.close()
        }
    }

    CopilotPage {
        id: page
        objectName: "edge-node-page"
        title: L.t("选择区域", "Select region")
        onAboutToShow: pageList.refresh()
        onBackRequested: page.close()
        onClosed: root.closed()
        EdgeNodeList {
            id: pageList
            anchors.fill: parent
            viewModel: root.viewModel
            onFinished: page.close()
        }
    }
}
