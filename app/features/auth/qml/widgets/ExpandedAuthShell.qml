pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth

// The page frame of the sign-in screens on wider windows: the card centred, scrolling as a whole
// on a low window, no app bar. The card is centred as it first shows and when the window is
// resized; a change of its content keeps its top where it is.
Rectangle {
    id: root

    property string title
    property string subtitle
    default property alias content: panel.content
    // The width the content gets inside the card.
    readonly property real contentWidth: panel.width - 2 * panel.padding

    objectName: "expanded-auth-shell"
    color: AppTheme.pageBackground

    QtObject {
        id: placement
        // The card height its top is centred for: the card as first shown in this window size.
        // Later changes of the content (another sign-in mode, the code step) grow the card
        // downwards, so the logo and the mode tabs stay where they are.
        property real centredHeight: 0
        // Set once the first frame has shown the card.
        property bool shown: false

        function recentre() {
            placement.centredHeight = panel.height
        }
    }
    Connections {
        target: panel
        enabled: !placement.shown
        function onHeightChanged() { placement.recentre() }
    }
    Connections {
        target: root.Window.window
        enabled: !placement.shown
        function onFrameSwapped() {
            placement.recentre()
            placement.shown = true
        }
    }
    onWidthChanged: placement.recentre()
    onHeightChanged: placement.recentre()

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.y + panel.height + 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {
            Accessible.name: L.t("滚动", "Scroll")
        }

        AuthPanel {
            id: panel
            title: root.title
            subtitle: root.subtitle
            narrow: AppLayout.isCompact(root.width)
            width: Math.min(480, flick.width - (panel.narrow ? 32 : 48))
            height: implicitHeight
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.height - placement.centredHeight) / 2)
        }
    }
}
