pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// One source of the desktop sound check: its name with "已听到" (a green check) once it was heard,
// else a small spinner with "等待声音"; the scrolling meter of its level; and what to do so that it
// is heard.
AppCard {
    id: root

    property string title
    property string iconName: "mic"
    property string hint
    property bool heard: false
    property double level: 0

    height: cardColumn.implicitHeight + 2 * padding
    padding: 16

    Column {
        id: cardColumn
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: 24
            Row {
                anchors.left: parent.left
                anchors.right: status.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: root.iconName; size: 18; color: AppTheme.ink }
                Text {
                    objectName: "sound-source-title"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    font: AppTheme.titleSmall
                    color: AppTheme.ink
                    elide: Text.ElideRight
                }
            }
            Row {
                id: status
                objectName: "sound-source-status"
                readonly property string text: root.heard ? "已听到" : "等待声音"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                // Each card waits for its own source: the status read alone would not say which.
                Accessible.role: Accessible.StaticText
                Accessible.name: root.title + "：" + text
                AppIcon {
                    objectName: "sound-source-heard"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.heard
                    name: "check_circle"
                    size: 16
                    color: "#18A957"
                }
                Spinner {
                    objectName: "sound-source-waiting"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.heard
                    size: 14
                    color: AppTheme.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: status.text
                    font: AppTheme.bodyMedium
                    color: root.heard ? "#0F7A3E" : AppTheme.secondaryText
                    Accessible.ignored: true
                }
            }
        }

        ScrollingLevelMeter {
            objectName: "sound-source-meter"
            width: parent.width
            height: 22
            barCount: 24
            centred: false
            level: root.level
            Accessible.ignored: true
        }

        Text {
            objectName: "sound-source-hint"
            width: parent.width
            text: root.hint
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
    }
}
