pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A knowledge-base page's title in the large serif type above its subtitle.
Column {
    id: root

    property string title
    property string subtitle

    spacing: 6
    Text {
        width: parent.width
        text: root.title
        font.family: "SourceHanSerifSC"
        font.pixelSize: 30
        color: AppTheme.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    Text {
        visible: root.subtitle !== ""
        width: parent.width
        text: root.subtitle
        font: AppTheme.fixedFont(14)
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
    }
}
