pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// A band above the report: amber with an info icon (warning) or green with a renewing icon (live).
// Announced as it appears.
Rectangle {
    id: root

    property string text
    property bool live: false
    readonly property color toneColor: root.live ? "#0A6E3A" : "#A0470A"

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: root.live ? "#E4F3EA" : "#FEF1D6"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text

    Row {
        id: row
        x: 14
        y: 12
        width: root.width - 28
        spacing: 10
        AppIcon {
            name: root.live ? "sync" : "info"
            color: root.toneColor
            size: 18
        }
        Text {
            width: row.width - 28
            text: root.text
            color: root.toneColor
            font: AppTheme.bodyMedium
            wrapMode: Text.Wrap
        }
    }
}
