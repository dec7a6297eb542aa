pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The in-session settings. For now an empty sheet over the view model; its contents come later.
Popup {
    id: root

    required property CopilotViewModel viewModel

    objectName: "in-session-settings-sheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    height: 200
    background: Rectangle { radius: 20; color: AppTheme.white }
    contentItem: Item {
        Text {
            x: 24
            y: 24
            text: L.t("设置", "Settings")
            font: AppTheme.titleMedium
            color: AppTheme.ink
        }
    }
}
