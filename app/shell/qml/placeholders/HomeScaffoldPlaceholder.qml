pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// Holds the shell's own navigator until the home scaffold (navigation bar or sidebar) exists.
Item {
    id: root

    required property PageStack stack

    objectName: "shell"

    RouterView {
        objectName: "shell-navigator"
        anchors.fill: parent
        stack: root.stack
    }
}
