pragma ComponentBehavior: Bound
import QtQuick

// Field editors side by side, each an equal share of the width, aligned at their tops.
Row {
    id: root

    spacing: 16

    onWidthChanged: root.share()
    onChildrenChanged: root.share()
    Component.onCompleted: root.share()

    function share() {
        const count = root.children.length
        if (count === 0)
            return
        const each = (root.width - root.spacing * (count - 1)) / count
        for (let i = 0; i < count; ++i)
            root.children[i].width = each
    }
}
