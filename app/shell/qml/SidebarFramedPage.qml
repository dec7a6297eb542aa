pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// A page that covers the tabs but keeps the sidebar beside it while the window is wide enough for
// one; in a compact window the page stands alone, without the bottom bar.
HomeScaffold {
    id: root

    // The page itself, created inside the frame with the properties its route gave it.
    required property url framedComponent
    required property var framedProperties
    // The framed page, once created (a page reads its own properties from it, e.g. `overlaysPage`).
    readonly property Item page: framedLoader.item

    bottomBarShown: false

    Loader {
        id: framedLoader
        anchors.fill: parent
        Component.onCompleted: framedLoader.setSource(root.framedComponent, root.framedProperties)
    }
}
