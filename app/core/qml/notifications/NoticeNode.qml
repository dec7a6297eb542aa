import QtQuick

// A notice for a screen reader, told once: a notification node named by `text`, which a reader
// announces as it shows. Nothing is drawn.
//
// A reader announces a notification each time its node shows, and Qt shows the node again
// whenever what holds it shows again: the page beneath a dialog page shown anew, a page the user
// comes back to. A node that shows as its holder is destroyed (unparented, a parentless item
// reads shown) is announced by a name the reader no longer finds ("notification."). So the node
// shows only while its holder does, and once it has shown and its holder hides (the page covered
// or leaving), it stays hidden for good: it was told.
Item {
    id: node

    property string text
    // Whether the node has shown: a reader was told.
    readonly property alias told: state.told

    QtObject {
        id: state
        property bool told: false
        property bool gone: false
    }

    // Hidden with its holder (a parentless item would read shown), and for good once told.
    visible: !state.gone && node.parent !== null && node.parent.visible
    // A node made where its holder shows shows as it is made.
    Component.onCompleted: state.told = node.visible
    onVisibleChanged: {
        if (node.visible)
            state.told = true
        else if (state.told)
            state.gone = true
    }
    width: 1
    height: 1
    Accessible.role: Accessible.Notification
    Accessible.name: node.text
}
