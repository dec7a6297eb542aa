pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// One answer prompt in a list: check or article tile, name and content, then edit and delete as
// two icon buttons or, with `menu` (the page form's cards), behind one menu button.
T.ItemDelegate {
    id: root

    property string name
    property string description
    property bool current: false
    property bool menu: false

    signal chosen()
    signal editRequested()
    signal deleteRequested()

    Accessible.name: root.name
    Accessible.description: root.description
    // Both checks (see ChoiceRow).
    checkable: false
    checked: root.current
    Accessible.checked: root.current
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: Math.max(64, texts.implicitHeight + 20)
    onClicked: root.chosen()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        color: root.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.06)
                            : (root.down ? AppTheme.pageBackground : "transparent")
        FocusRing { control: root; controlRadius: 0; shown: root.visualFocus }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        width: 32
        height: 32
        radius: 8
        color: root.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.12) : AppTheme.pageBackground
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            anchors.centerIn: parent
            name: root.current ? "check_circle" : "article"
            size: 18
            color: root.current ? AppTheme.accent : AppTheme.secondaryText
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.name
            elide: Text.ElideRight
            font: AppTheme.fixedFont(15, root.current ? 600 : 500)
            color: root.current ? AppTheme.accent : AppTheme.ink
        }
        Text {
            width: parent.width
            text: root.description
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppIconButton {
            objectName: "prompt-edit"
            visible: !root.menu
            iconName: "edit"
            toolTip: L.t("编辑回答提示词", "Edit answer prompt")
            onClicked: root.editRequested()
        }
        AppIconButton {
            objectName: "prompt-delete"
            visible: !root.menu
            iconName: "delete"
            iconColor: AppTheme.error
            toolTip: L.t("删除", "Delete")
            onClicked: root.deleteRequested()
        }
        AppIconButton {
            id: menuButton
            objectName: "prompt-menu-button"
            visible: root.menu
            iconName: "more_vert"
            Accessible.name: L.t("更多操作", "More actions")
            onClicked: actions.open()

            AppMenu {
                id: actions
                objectName: "prompt-menu"
                y: menuButton.height
                AppMenuItem {
                    objectName: "prompt-menu-edit"
                    text: L.t("编辑回答提示词", "Edit answer prompt")
                    onTriggered: root.editRequested()
                }
                AppMenuItem {
                    objectName: "prompt-menu-delete"
                    text: L.t("删除", "Delete")
                    onTriggered: root.deleteRequested()
                }
            }
        }
    }
}
