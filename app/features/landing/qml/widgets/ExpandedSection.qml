pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// A section of the wide landing page: a rule above, the title, an optional text, then the body.
Column {
    id: root

    property string title
    property string text
    default property alias body: bodySlot.data

    spacing: 12

    Rectangle {
        width: root.width
        height: 1
        color: AppTheme.strongBorder
    }
    Text {
        width: root.width
        text: root.title
        font: AppTheme.serif(AppTheme.titleMedium)
        color: AppTheme.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        width: root.width
        visible: root.text !== ""
        text: root.text
        font: AppTheme.bodySmall
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        id: bodySlot
        width: root.width
        height: childrenRect.height
    }
}
