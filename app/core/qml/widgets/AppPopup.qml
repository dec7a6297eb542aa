import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The app's plain popup, for a dialog, a sheet or a picker that draws its own card: sized to its
// content and padded as Qt's plain popup is, a white card with the theme's border unless it draws
// its own background, and the window dimmed behind it (half black while it is modal, lightly
// otherwise, where it dims).
T.Popup {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    padding: 12

    background: Rectangle {
        color: AppTheme.white
        border.color: AppTheme.border
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    T.Overlay.modeless: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.12)
    }
}
