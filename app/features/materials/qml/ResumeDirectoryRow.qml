pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One resume in the materials list: the document tile, the title, "<date>更新", the analysis badge
// and the "重命名" / "删除" menu. From 520 wide the badge stands before the menu on the one line;
// narrower, it takes a second line, never starting left of the text column. Tapping the row opens
// the resume, tapping the badge its analysis.
//
// Access: the row is one list item (named by the title, described by the date) that holds the
// badge and the menu button, so that a screen reader counts it once among the list's rows. While
// its resume is read to be opened, a spinner stands in the document tile.
Item {
    id: root

    // {id, title, subtitle}.
    required property var row
    property string status: "none"
    property bool isPreparing: false
    property bool divider: false
    // Its resume is being read to be opened: the tile turns to a spinner until the detail opens.
    property bool opening: false

    signal opened(bool analysisTab)
    signal renameRequested()
    signal deleteRequested()

    readonly property bool wide: root.width >= 520

    objectName: "materials-resume-" + root.row.id
    // The second line that holds the badge below 520 wide.
    readonly property real badgeLineHeight: root.wide ? 0 : 40

    implicitHeight: (root.wide ? Math.max(64, texts.implicitHeight + 20) : 64 + root.badgeLineHeight + 8) + (root.divider ? 1 : 0)

    T.ItemDelegate {
        id: main
        objectName: "materials-resume-open-" + root.row.id
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: root.wide ? parent.height - (root.divider ? 1 : 0) : 64
        text: root.row.title
        Accessible.name: root.row.title
        Accessible.description: root.row.subtitle
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        padding: 0
        onClicked: root.opened(false)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            color: main.down ? AppTheme.pageBackground : "transparent"
            FocusRing { control: main; controlRadius: 0; shown: main.visualFocus }
        }
        contentItem: Item {}

        Rectangle {
            id: tile
            width: 40
            height: 40
            radius: 10
            color: AppTheme.pageBackground
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            AppIcon { anchors.centerIn: parent; visible: !root.opening; name: "document"; size: 22; color: AppTheme.accent }
            Spinner {
                objectName: "materials-resume-opening-" + root.row.id
                anchors.centerIn: parent
                visible: root.opening
                size: 20
                color: AppTheme.accent
            }
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: root.wide ? badge.left : menuButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: root.row.title
                font: AppTheme.fixedFont(15, 600)
                color: AppTheme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "materials-resume-subtitle"
                width: parent.width
                text: root.row.subtitle
                font: AppTheme.fixedFont(12, 400)
                color: AppTheme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        ResumeAnalysisStatusAction {
            id: badge
            objectName: "materials-resume-badge-" + root.row.id
            status: root.status
            isPreparing: root.isPreparing
            width: Math.min(180, root.wide ? 170 : main.width - 56)
            // Before the menu on the one line; narrower, at the right of the second line, under the row's
            // first 64 px.
            x: root.wide ? menuButton.x - 4 - width : main.width - width
            y: root.wide ? (main.height - height) / 2 : main.height + (root.badgeLineHeight - height) / 2
            onClicked: root.opened(true)
        }

        AppIconButton {
            id: menuButton
            objectName: "materials-resume-menu-" + root.row.id
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_vert"
            toolTip: L.t("更多", "More")
            // Names its row, in one sentence of the UI language around the resume's own title.
            Accessible.name: L.t("更多 " + root.row.title, "More options for “" + root.row.title + "”")
            onClicked: menu.open()

            AppMenu {
                id: menu
                objectName: "materials-resume-menu-popup"
                y: menuButton.height
                x: menuButton.width - width
                width: 160
                AppMenuItem {
                    id: renameItem
                    objectName: "materials-resume-rename"
                    implicitHeight: 48
                    text: L.t("重命名", "Rename")
                    Accessible.name: L.t("重命名", "Rename")
                    onTriggered: root.renameRequested()
                    contentItem: Row {
                        spacing: 10
                        AppIcon { name: "edit"; size: 18; color: AppTheme.ink; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: renameItem.text
                            font: AppTheme.fixedFont(14, 400)
                            color: AppTheme.ink
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                AppMenuItem {
                    id: deleteItem
                    objectName: "materials-resume-delete"
                    implicitHeight: 48
                    text: L.t("删除", "Delete")
                    Accessible.name: L.t("删除", "Delete")
                    onTriggered: root.deleteRequested()
                    contentItem: Row {
                        spacing: 10
                        AppIcon { name: "delete"; size: 18; color: AppTheme.error; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: deleteItem.text
                            font: AppTheme.fixedFont(14, 400)
                            color: AppTheme.error
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    AppListDivider {
        visible: root.divider
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
