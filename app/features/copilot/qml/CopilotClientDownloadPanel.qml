pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// Offers the desktop client: both buttons open the product's download page in the system browser
// (which client to take is chosen there). Drawn as a white card, or bare inside another surface.
Item {
    id: root
    objectName: "copilot-download-panel"

    property CopilotEntryActions actions
    property real outerMargin: 0
    property real innerPadding: 16
    // White card with a 1-pixel border and rounded corners; no decoration when off.
    property bool card: true

    implicitHeight: frame.height + 2 * root.outerMargin

    function download() {
        if (root.actions)
            root.actions.openClientDownload()
    }

    Rectangle {
        id: frame
        x: root.outerMargin
        y: root.outerMargin
        width: root.width - 2 * root.outerMargin
        height: column.implicitHeight + 2 * root.innerPadding
        radius: 16
        color: root.card ? AppTheme.white : "transparent"
        border.width: root.card ? 1 : 0
        border.color: AppTheme.border

        Column {
            id: column
            x: root.innerPadding
            y: root.innerPadding
            width: frame.width - 2 * root.innerPadding
            spacing: 14

            Row {
                spacing: 12
                Rectangle {
                    width: 40
                    height: 40
                    radius: 10
                    color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                    AppIcon { anchors.centerIn: parent; name: "download"; size: 20; color: AppTheme.accent }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("电脑客户端", "Desktop App")
                    font: AppTheme.fixedFont(16, 600)
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Row {
                id: buttons
                width: parent.width
                spacing: 12

                DownloadButton {
                    objectName: "copilot-download-mac"
                    width: (buttons.width - buttons.spacing) / 2
                    iconName: "apple"
                    label: "Mac OS"
                    onClicked: root.download()
                }
                DownloadButton {
                    objectName: "copilot-download-windows"
                    width: (buttons.width - buttons.spacing) / 2
                    iconName: "desktop"
                    label: "Windows"
                    onClicked: root.download()
                }
            }

            Text {
                width: parent.width
                text: L.t("下载客户端以使用高级模式", "Download the client to use advanced mode")
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(13, 400)
                color: AppTheme.secondaryText
            }
        }
    }

    // One download choice: its platform's icon and name on an outlined button.
    component DownloadButton: T.AbstractButton {
        id: button

        property string iconName
        property string label

        implicitHeight: 44
        focusPolicy: Qt.TabFocus
        Accessible.name: button.label

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 12
            color: button.down ? Qt.darker(AppTheme.white, 1.06) : (button.hovered ? AppTheme.pageBackground : AppTheme.white)
            border.width: 1
            border.color: AppTheme.strongBorder
            FocusRing { control: button; controlRadius: 12; shown: button.visualFocus }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: button.iconName; size: 18; color: AppTheme.ink }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    font: AppTheme.fixedFont(15, 500)
                    color: AppTheme.ink
                    Accessible.ignored: true
                }
            }
        }
    }
}
