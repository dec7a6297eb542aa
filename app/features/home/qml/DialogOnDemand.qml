pragma ComponentBehavior: Bound
import QtQuick

// A dialog made the first time it is asked for, and kept from then on: a screen pays at its start
// for what it shows, not for every dialog it might show (their items, bindings and icons).
//
//     DialogOnDemand { id: guide; owner: root; component: AdaptiveAppDialog { … } }
//     guide.get().open()
QtObject {
    id: root

    // The dialog; an object declaration given here becomes its component.
    required property Component component
    // The dialog's owner: it goes with it, and finds it among its children.
    required property QtObject owner
    // The dialog once made, else null.
    property QtObject dialog: null

    function get(): QtObject {
        if (!root.dialog)
            root.dialog = root.component.createObject(root.owner)
        return root.dialog
    }
}
