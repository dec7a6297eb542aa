pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One processing region: icon tile, name, rate (and why it cannot be chosen), latency badge, and a
// check mark when chosen or a lock when unavailable. One button to screen readers.
T.ItemDelegate {
    id: root

    property string leadingIcon: "cloud"
    property string title
    property string subtitle
    property int phase: 0
    property int latencyMs: -1
    property int tone: 0
    property string badgeName
    property bool selected: false

    signal chosen()

    Accessible.name: root.title
    Accessible.description: root.subtitle + L.t("，", ", ") + badge.text
    // Both checks (see ChoiceRow).
    checkable: false
    checked: root.selected
    Accessible.checked: root.selected
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: Math.max(64, texts.implicitHeight + 20)
    onClicked: if (root.enabled) root.chosen()

    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 12
        color: root.selected ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.06) : AppTheme.white
        border.width: 1
        border.color: root.selected ? AppTheme.accent : AppTheme.border
        FocusRing { control: root; controlRadius: 12; shown: root.visualFocus }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        width: 40
        height: 40
        radius: 10
        color: AppTheme.pageBackground
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            objectName: "edge-node-icon"
            anchors.centerIn: parent
            name: root.leadingIcon
            size: 20
            color: root.enabled ? AppTheme.ink : AppTheme.mutedText
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: badge.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            font: AppTheme.fixedFont(15, 600)
            color: root.enabled ? AppTheme.ink : AppTheme.mutedText
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            objectName: "edge-node-subtitle"
            width: parent.width
            text: root.subtitle
            font: AppTheme.fixedFont(13)
            color: root.enabled ? AppTheme.secondaryText : AppTheme.mutedText
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
    LatencyBadge {
        id: badge
        objectName: root.badgeName
        phase: root.phase
        latencyMs: root.latencyMs
        tone: root.tone
        anchors.right: mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }
    AppIcon {
        id: mark
        objectName: "edge-node-mark"
        name: root.selected ? "check_circle" : (root.enabled ? "" : "lock_clock")
        width: 20
        size: 20
        color: root.selected ? AppTheme.accent : AppTheme.mutedText
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
