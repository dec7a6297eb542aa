import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// An entry of an AppMenu: its text in the theme's ink (the error red for a destructive entry) on
// the menu's white, tinted while hovered, pressed or reached by the arrow keys. It is a node of the
// accessibility tree whatever the moment it was made. (Qt Quick adds a control to the tree only
// once its `Accessible` attached object exists; a control made while no screen reader was known
// gets none of its own, and then its menu reads empty to a screen reader that starts later.)
// Declaring the role and the name here makes that object with the entry, so every entry is read by
// its text and offers Press, which triggers it as a tap does.
T.MenuItem {
    id: root

    // Deletes or discards something: drawn in the error red.
    property bool destructive: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true

    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Text {
        text: root.text
        font: root.font
        color: !root.enabled ? AppTheme.mutedText : root.destructive ? AppTheme.error : AppTheme.ink
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 44
        radius: 6
        color: root.down ? "#F3EFEA" : root.highlighted || root.hovered ? AppTheme.pageBackground : "transparent"
    }
}
