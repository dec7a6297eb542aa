import QtQuick
import QtQuick.Controls.Basic as Basic

// A menu's entry: the Basic style's item, drawn as it is, and a node of the accessibility tree
// whatever the moment it was made. (Qt Quick adds a control to the tree only once its `Accessible`
// attached object exists; a control made while no screen reader was known gets none of its own, and
// then its menu reads empty to a screen reader that starts later.) Declaring the role and the name
// here makes that object with the entry, so every entry is read by its text and offers Press, which
// triggers it as a tap does.
Basic.MenuItem {
    id: root

    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text
}
