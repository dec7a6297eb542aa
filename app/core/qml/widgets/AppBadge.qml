pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A pill-shaped label. The live tone shows a green dot before the label instead of the icon.
Rectangle {
    id: root

    enum Tone { Neutral, Success, Warning, Danger, Accent, Live }

    property string label
    property int tone: AppBadge.Tone.Neutral
    property string icon

    // Background and text colours of the tone.
    readonly property color fillColor: {
        switch (root.tone) {
        case AppBadge.Tone.Success: return "#FFE4F3EA"
        case AppBadge.Tone.Warning: return "#FFFEF1D6"
        case AppBadge.Tone.Danger: return "#FFFEECEC"
        case AppBadge.Tone.Accent: return "#FFFAEFEB"
        case AppBadge.Tone.Live: return "#FFE4F3EA"
        default: return "#FFFBF9F6"
        }
    }
    readonly property color textColor: {
        switch (root.tone) {
        case AppBadge.Tone.Success: return "#FF0A6E3A"
        case AppBadge.Tone.Warning: return "#FFA0470A"
        case AppBadge.Tone.Danger: return "#FFB91C1C"
        case AppBadge.Tone.Accent: return "#FFB0512E"
        case AppBadge.Tone.Live: return "#FF0A6E3A"
        default: return "#FF46403A"
        }
    }

    color: root.fillColor
    radius: height / 2
    implicitHeight: row.implicitHeight + 6
    implicitWidth: row.implicitWidth + 16

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Rectangle {
            objectName: "badge-live-dot"
            visible: root.tone === AppBadge.Tone.Live
            width: 6
            height: 6
            radius: 3
            color: "#FF16A34A"
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIcon {
            objectName: "badge-icon"
            visible: root.tone !== AppBadge.Tone.Live && root.icon !== ""
            name: root.icon
            color: root.textColor
            size: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.label
            color: root.textColor
            font: AppTheme.fixedFont(12, 500)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
