pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A titled group of settings rows on a white card: to screen readers a list named by its title
// (they count a row's place among the section's rows), under the title's heading.
Column {
    id: root

    property string title
    default property alias rows: card.data

    spacing: 8

    Text {
        x: 4
        text: root.title
        font: AppTheme.labelLarge
        color: AppTheme.mutedText
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    Rectangle {
        width: root.width
        height: card.implicitHeight
        radius: 16
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        clip: true

        Column {
            id: card
            width: parent.width
            Accessible.role: Accessible.List
            Accessible.name: root.title
        }
    }
}
