pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A white card with a thin border and rounded corners around its content; when `editable`, the
// whole card is one button that asks to edit what it shows (named `accessibleName`). A button shows
// screen readers none of the texts inside it: they read what the card shows from
// `accessibleDescription`.
T.AbstractButton {
    id: root

    property string accessibleName
    property string accessibleDescription
    property real contentPadding: 16
    default property alias content: inner.data

    enabled: root.editable
    property bool editable: false
    hoverEnabled: root.editable
    focusPolicy: root.editable ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: 320
    implicitHeight: inner.childrenRect.height + 2 * root.contentPadding
    padding: 0
    Accessible.name: root.accessibleName
    Accessible.description: root.accessibleDescription

    background: Rectangle {
        radius: 14
        color: root.down ? AppTheme.pageBackground : AppTheme.white
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? AppTheme.accent : (root.hovered ? AppTheme.strongBorder : AppTheme.border)
    }
    contentItem: Item {
        Item {
            id: inner
            x: root.contentPadding
            y: root.contentPadding
            width: root.width - 2 * root.contentPadding
            height: childrenRect.height
        }
    }
}
