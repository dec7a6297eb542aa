import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The app's tooltip: a small ink card with white text, centred above the item it is declared in
// and kept inside the window at its edges. Declared inside its control, with `visible` bound to
// when it shows (hovered, or reached by the keyboard) and `delay` before it does.
T.ToolTip {
    id: root

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    margins: 6
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: root.text
        font: AppTheme.labelSmall
        wrapMode: Text.Wrap
        color: AppTheme.white
    }

    background: Rectangle {
        color: AppTheme.ink
        radius: 6
    }
}
