pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A screen's title (24, bold, one line; a heading to screen readers) above its subtitle (14, at
// most two lines).
Column {
    id: root

    property string title
    property string subtitle

    spacing: 4

    Text {
        width: root.width
        text: root.title
        font: AppTheme.fixedFont(24, 700)
        color: AppTheme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    Text {
        width: root.width
        text: root.subtitle
        font: AppTheme.fixedFont(14, 400)
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
    }
}
