pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A section heading of a schema-2 report: the title (a heading to screen readers) and a muted
// subtitle, with room below.
Column {
    id: root

    property string title
    property string subtitle
    // The bigger heading of a report laid out in parts.
    property bool large: false

    spacing: 4
    bottomPadding: 14

    Text {
        width: root.width
        text: root.title
        font: AppTheme.fixedFont(root.large ? 26 : 20, 700, true)
        color: AppTheme.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: root.width
        text: root.subtitle
        font: AppTheme.fixedFont(13)
        color: AppTheme.mutedText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
