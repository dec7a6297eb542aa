pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A short message at the bottom of the window, over everything, for the pickers' snack bars and
// error toasts. It hides itself after a few seconds. Its dark card is as tall as its text and
// stands 32 above the window's bottom edge, over the dims of the dialogs open beneath it, so that
// it reads whole and alike over any page or dialog. To a screen reader it is a notification named
// by its message, never a dialog.
T.Popup {
    id: root

    property string text
    property bool isError: false

    readonly property int accessibleRole: Accessible.Notification
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.text
    }

    function show(message: string, error: bool) {
        root.text = message
        root.isError = error
        root.open()
        hideTimer.restart()
    }

    parent: T.Overlay.overlay
    closePolicy: T.Popup.NoAutoClose
    modal: false
    focus: false
    z: 1000
    padding: 14
    x: ((parent ? parent.width : 0) - width) / 2
    y: (parent ? parent.height : 0) - height - 32
    width: Math.min(label.implicitWidth + 2 * padding, (parent ? parent.width : 400) - 32)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Timer { id: hideTimer; interval: 3000; onTriggered: root.close() }

    background: Rectangle {
        radius: 10
        color: root.isError ? "#B91C1C" : AppTheme.ink
    }
    contentItem: Text {
        id: label
        objectName: "snack-text"
        text: root.text
        color: AppTheme.white
        font: AppTheme.bodyMedium
        wrapMode: Text.Wrap
        // Read by the popup's name.
        Accessible.ignored: true
    }
}
