pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The copilot tab: one feature entry, "面试辅助", that leads to the home screen where interviews
// are set up and started. Narrow windows show the app bar and a card; wide ones a header and the
// entry without a card. The layout follows the window's width, not the screen's: beside the
// sidebar the screen is narrower than its window.
Item {
    id: root
    objectName: "copilot-main-screen"

    property CopilotEntryActions actions
    // The desktop client's download panel; this build never shows it.
    property bool showDownloadPanel: false
    property real windowWidth: Window.width

    readonly property bool compact: AppLayout.isCompact(root.windowWidth)
    readonly property bool expanded: AppLayout.usesExpandedContent(root.windowWidth)

    Rectangle { anchors.fill: parent; color: AppTheme.pageBackground }

    GlobalAppBar {
        id: bar
        objectName: "copilot-app-bar"
        visible: root.compact
        width: parent.width
        height: visible ? implicitHeight : 0
        title: L.t("砺言", "Vantorel")
        showBottomDivider: true
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 32
        clip: true

        Column {
            id: content
            x: root.expanded ? Math.max(24, (parent.width - Math.min(parent.width, 1280)) / 2 + 24) : 16
            y: root.expanded ? 32 : 16
            width: root.expanded ? Math.min(parent.width, 1280) - 48 : parent.width - 32
            spacing: 20

            ScreenHeader {
                objectName: "copilot-header"
                visible: root.expanded
                height: visible ? implicitHeight : 0
                width: parent.width
                title: L.t("辅助", "Copilot")
                subtitle: L.t("获取实时反馈，轻松应对各类面试", "Real-time insights, tailored advice, instant feedback")
            }

            T.AbstractButton {
                id: entry
                objectName: root.expanded ? "copilot-entry-expanded" : "copilot-entry-compact"
                width: parent.width
                implicitHeight: entryColumn.implicitHeight + (root.expanded ? 16 : 32)
                Accessible.name: L.t("面试辅助", "Interview Copilot")
                focusPolicy: Qt.TabFocus
                onClicked: if (root.actions) root.actions.startInterviewFrom(root)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 16
                    color: root.expanded ? "transparent" : AppTheme.white
                    border.width: root.expanded ? 0 : 1
                    border.color: AppTheme.border
                    FocusRing { control: entry; controlRadius: 16; shown: entry.visualFocus }
                }
                contentItem: Item {}

                Column {
                    id: entryColumn
                    x: root.expanded ? 0 : 16
                    y: root.expanded ? 8 : 16
                    width: parent.width - 2 * x
                    spacing: 12

                    Item {
                        width: parent.width
                        height: 48
                        Rectangle {
                            id: tile
                            width: 48
                            height: 48
                            radius: 12
                            color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                            AppIcon { anchors.centerIn: parent; name: "mic"; size: 24; color: AppTheme.accent }
                        }
                        Text {
                            anchors.left: tile.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: L.t("面试辅助", "Interview Copilot")
                            font: AppTheme.fixedFont(18, 600)
                            color: AppTheme.ink
                        }
                        Rectangle {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 16
                            color: AppTheme.pageBackground
                            AppIcon { anchors.centerIn: parent; name: "chevron_right"; size: 18; color: AppTheme.ink }
                        }
                    }
                    Row {
                        spacing: 8
                        AppBadge { label: L.t("自动模式", "Auto Mode") }
                        AppBadge { label: L.t("高级模式", "Advanced Mode") }
                    }
                    Text {
                        width: parent.width
                        text: L.t("获取实时反馈，轻松应对各类面试", "Real-time insights, tailored advice, instant feedback")
                        wrapMode: Text.Wrap
                        font: AppTheme.bodyMedium
                        color: AppTheme.secondaryText
                    }
                }
            }

            Rectangle {
                objectName: "copilot-download-divider"
                visible: root.expanded && root.showDownloadPanel
                width: parent.width
                height: 1
                color: AppTheme.border
            }

            CopilotClientDownloadPanel {
                visible: root.showDownloadPanel
                width: parent.width
                height: visible ? implicitHeight : 0
                actions: root.actions
                card: !root.expanded
                innerPadding: root.expanded ? 0 : 16
            }
        }
    }
}
