pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// Home's region picker; the picker applies the region itself.
Item {
    id: root

    required property HomeScreenState screenState
    required property CopilotViewModel copilot
    required property HomeInterviewController controller

    // After the picker has gone; the home screen then unloads this.
    signal closed()

    Component.onCompleted: picker.open()

    EdgeNodePicker {
        id: picker
        anchors.fill: parent
        viewModel: root.copilot
        onClosed: Qt.callLater(root.closed)
    }
}
