pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// The settings sheet of the live screens: a white panel from the bottom edge on compact and medium
// windows (with a drag handle), a floating panel at most `maxPanelWidth` wide on expanded ones.
// Header with the accent icon tile, title and close button; the children scroll; the footer stays.
// Closed by a tap outside, Escape, the close button, or a downward drag of the handle and header
// (the panel follows the finger; a short drag springs back).
AppPopup {
    id: root

    property string title
    property string icon: "settings"
    property color accentColor: AppTheme.accent
    property real maxPanelWidth: 640
    // The footer under the children (a full-width confirm button, as a rule).
    property Component footer
    // Or the footer as items (a component declared in a bound file cannot be loaded here).
    property list<Item> footerItems
    default property alias children: childColumn.data

    readonly property real windowWidth: root.parent ? root.parent.width : 0
    readonly property real windowHeight: root.parent ? root.parent.height : 0
    readonly property bool expanded: AppLayout.usesExpandedContent(windowWidth)
    readonly property real verticalMargin: AppLayout.isCompact(windowWidth) ? 8 : 24
    // How far the panel follows a downward drag of its top, and how far it must go to close.
    readonly property real dragOffset: grabber.active ? Math.max(0, grabber.translation.y) : 0
    readonly property real dragCloseDistance: Math.min(120, root.height / 4)

    // A screen reader announces the sheet by its title and reads the texts among its children.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title
        body: childColumn
    }

    parent: T.Overlay.overlay
    // Takes the keyboard focus while open; Escape closes it.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    modal: true
    dim: true
    padding: 0
    width: AppLayout.sheetWidth(windowWidth, windowHeight, maxPanelWidth)
    height: Math.min(AppLayout.sheetMaxHeight(windowWidth, windowHeight), panel.implicitHeight)
    x: (windowWidth - width) / 2
    y: (expanded ? (windowHeight - height) / 2 : windowHeight - height) + dragOffset

    background: Rectangle {
        color: AppTheme.white
        radius: 20
        // Only the top corners are rounded on the bottom panel.
        Rectangle {
            visible: !root.expanded
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        id: panel

        implicitHeight: handle.height + header.height + 1 + scroller.implicitHeight + 1 + footerSlot.height

        // The handle and the header are where the panel is dragged down; the list below scrolls.
        Item {
            objectName: "sheet-drag-area"
            width: parent.width
            height: handle.height + header.height
            DragHandler {
                id: grabber
                // The distance of the drag under way, kept for the moment it ends.
                property real draggedY: 0
                target: null
                xAxis.enabled: false
                onTranslationChanged: if (active) draggedY = translation.y
                onActiveChanged: {
                    if (active)
                        draggedY = 0
                    else if (draggedY >= root.dragCloseDistance)
                        root.close()
                }
            }
        }

        Column {
            anchors.fill: parent

            Item {
                id: handle
                objectName: "sheet-handle"
                width: parent.width
                height: root.expanded ? 0 : 20
                visible: !root.expanded

                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 4
                    radius: 2
                    color: AppTheme.strongBorder
                }
            }
            Item {
                id: header
                width: parent.width
                height: 56

                Rectangle {
                    id: tile
                    width: 32
                    height: 32
                    radius: 8
                    color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.1)
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter

                    AppIcon {
                        anchors.centerIn: parent
                        name: root.icon
                        color: root.accentColor
                        size: 18
                    }
                }
                Text {
                    anchors.left: tile.right
                    anchors.leftMargin: 12
                    anchors.right: close.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    font: AppTheme.fixedFont(18, 600)
                    color: AppTheme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.Heading
                    Accessible.name: root.title
                }
                AppIconButton {
                    id: close
                    objectName: "sheet-close"
                    iconName: "close"
                    touchMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    toolTip: L.t("关闭", "Close")
                    Accessible.name: L.t("关闭", "Close")
                    onClicked: root.close()
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppTheme.border }

            Flickable {
                id: scroller
                width: parent.width
                implicitHeight: childColumn.implicitHeight + 32
                height: Math.max(0, root.height - handle.height - header.height - 2 - footerSlot.height)
                contentHeight: implicitHeight
                clip: true

                Column {
                    id: childColumn
                    x: 20
                    y: 16
                    width: scroller.width - 40
                    spacing: 12
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppTheme.border }
            Item {
                id: footerSlot
                width: parent.width
                height: footerLoader.item ? footerLoader.item.implicitHeight + 32
                      : (footerColumn.children.length > 0 ? footerColumn.implicitHeight + 32 : 0)

                Column {
                    id: footerColumn
                    x: 20
                    y: 16
                    width: parent.width - 40
                    spacing: 8
                    children: root.footerItems
                }

                Loader {
                    id: footerLoader
                    x: 20
                    y: 16
                    width: parent.width - 40
                    sourceComponent: root.footer
                }
            }
        }
    }
}
