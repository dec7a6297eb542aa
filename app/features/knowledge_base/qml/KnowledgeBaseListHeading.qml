pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The list's heading: the title and, when given, the count beside it ("共 12 条").
Row {
    id: root

    property string title
    property string countText

    spacing: 8
    Text {
        text: root.title
        font: AppTheme.fixedFont(16, 700)
        color: AppTheme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    Text {
        visible: root.countText !== ""
        anchors.baseline: parent.children[0].baseline
        text: root.countText
        font: AppTheme.fixedFont(13)
        color: AppTheme.secondaryText
    }
}
