pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home
import Velmotin.Shell

// The shell: Home's scaffold (bottom bar or sidebar) around the tabs' own navigator.
HomeScaffold {
    id: root

    required property PageStack stack

    objectName: "shell"
    // The tabs' pages are the pages; the scaffold is their frame.
    readonly property Item pageNavigator: navigator

    RouterView {
        id: navigator
        objectName: "shell-navigator"
        anchors.fill: parent
        stack: root.stack
    }
}
