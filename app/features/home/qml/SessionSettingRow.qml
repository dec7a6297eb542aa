pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One row of "本场设置": icon tile, title and subtitle; on the right either a switch or the value
// (at most 160 wide, one line; accent and medium weight when emphasised) and a chevron. A row
// without a tap action (`tappable` false) does nothing when tapped.
//
// Access: an ItemDelegate named by its title, described by its subtitle and value; tappable rows
// take Tab focus and are pressed by Space or Enter. The switch is a Switch of its own, named by the
// row's title, so the screen reader toggles it.
T.ItemDelegate {
    id: root

    property string title
    property string subtitle
    property string value
    property bool emphasised: false
    property bool tappable: true
    // A switch stands on the right instead of the value.
    property bool hasSwitch: false
    property bool switchOn: false

    signal tapped()
    signal switchToggled(bool on)

    text: root.title
    Accessible.name: root.title
    Accessible.description: root.value !== "" ? root.subtitle + "，" + root.value : root.subtitle
    focusPolicy: root.tappable ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: root.tappable
    padding: 0
    implicitWidth: 320
    implicitHeight: Math.max(60, texts.implicitHeight + 22)

    onClicked: if (root.tappable) root.tapped()
    Keys.onReturnPressed: if (root.tappable) root.tapped()
    Keys.onEnterPressed: if (root.tappable) root.tapped()

    HoverHandler { cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        color: root.down && root.tappable ? AppTheme.pageBackground : "transparent"
        FocusRing { control: root; controlRadius: 0; shown: root.visualFocus }
        // The thin line between rows.
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 52
            anchors.right: parent.right
            height: 1
            color: AppTheme.border
        }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        width: 36
        height: 36
        radius: 10
        color: AppTheme.pageBackground
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        AppIcon { anchors.centerIn: parent; name: root.icon.name; size: 18; color: AppTheme.ink }
    }

    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            color: AppTheme.ink
            font: AppTheme.fixedFont(15, 500)
            elide: Text.ElideRight
        }
        Text {
            objectName: "setting-subtitle"
            width: parent.width
            visible: text !== ""
            text: root.subtitle
            color: AppTheme.secondaryText
            font: AppTheme.fixedFont(13, 400)
            wrapMode: Text.Wrap
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "setting-value"
            visible: !root.hasSwitch && root.value !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 160)
            text: root.value
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.emphasised ? "#B0512E" : AppTheme.secondaryText
            font: AppTheme.fixedFont(14, root.emphasised ? 500 : 400)
        }
        AppIcon {
            visible: !root.hasSwitch
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 18
            color: AppTheme.mutedText
        }
        T.Switch {
            id: toggle
            objectName: "setting-switch"
            visible: root.hasSwitch
            anchors.verticalCenter: parent.verticalCenter
            checked: root.switchOn
            Accessible.name: root.title
            focusPolicy: Qt.TabFocus
            implicitWidth: 44
            implicitHeight: 26
            onToggled: root.switchToggled(toggle.checked)
            indicator: Rectangle {
                width: 44
                height: 26
                radius: 13
                color: toggle.checked ? AppTheme.accent : "#D8D2CB"
                Rectangle {
                    x: toggle.checked ? parent.width - width - 3 : 3
                    y: 3
                    width: 20
                    height: 20
                    radius: 10
                    color: AppTheme.white
                }
                FocusRing { control: toggle; controlRadius: 13; shown: toggle.visualFocus }
            }
        }
    }
}
