pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The long-press menu of an answer, at the press: copy, select the rendered text, select the
// Markdown. The selection dialogs open once the menu has closed.
T.Popup {
    id: root
    objectName: "written-test-message-menu"

    property string text
    property bool pendingRaw: false
    property bool pendingSelect: false

    signal copyRequested(string text)
    signal selectRequested(string text, bool raw)

    // Opens at (x, y) of the overlay, kept inside it.
    function show(text: string, px: real, py: real) {
        root.text = text
        root.pendingSelect = false
        const area = T.Overlay.overlay
        root.x = Math.max(8, Math.min(px, (area ? area.width : px) - root.width - 8))
        root.y = Math.max(8, Math.min(py, (area ? area.height : py) - root.height - 8))
        root.open()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: false
    focus: true
    padding: 6
    width: 220
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: {
        if (!root.pendingSelect)
            return
        root.pendingSelect = false
        // After the menu has gone, on the next turn of the event loop.
        Qt.callLater(() => root.selectRequested(root.text, root.pendingRaw))
    }

    background: Rectangle {
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
    }

    contentItem: Column {
        Repeater {
            model: [
                { key: "copy", icon: "content_copy", label: L.t("复制", "Copy") },
                { key: "select-text", icon: "text_fields", label: L.t("选取文字", "Select text") },
                { key: "select-markdown", icon: "code", label: L.t("选取Markdown", "Select markdown") }
            ]
            delegate: T.ItemDelegate {
                id: item
                required property var modelData
                objectName: "written-test-menu-" + modelData.key
                width: root.availableWidth
                implicitHeight: 48
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.label
                onClicked: {
                    if (modelData.key === "copy") {
                        root.close()
                        root.copyRequested(root.text)
                        return
                    }
                    root.pendingRaw = modelData.key === "select-markdown"
                    root.pendingSelect = true
                    root.close()
                }
                background: Rectangle {
                    radius: 10
                    color: item.down || item.hovered ? AppTheme.pageBackground : "transparent"
                    FocusRing { control: item; controlRadius: 10; shown: item.visualFocus }
                }
                contentItem: Row {
                    leftPadding: 8
                    spacing: 12
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                        AppIcon { anchors.centerIn: parent; name: item.modelData.icon; size: 18; color: AppTheme.accent }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.label
                        font: AppTheme.fixedFont(15, 500)
                        color: AppTheme.ink
                    }
                }
            }
        }
    }
}
