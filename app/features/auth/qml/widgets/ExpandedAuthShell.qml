pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth

// The page frame of the sign-in screens on wider windows: the card centred, scrolling as a whole
// on a low window, no app bar.
Rectangle {
    id: root

    property string title
    property string subtitle
    default property alias content: panel.content
    // The width the content gets inside the card.
    readonly property real contentWidth: panel.width - 2 * panel.padding

    objectName: "expanded-auth-shell"
    color: AppTheme.pageBackground

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        AuthPanel {
            id: panel
            title: root.title
            subtitle: root.subtitle
            narrow: AppLayout.isCompact(root.width)
            width: Math.min(480, flick.width - (panel.narrow ? 32 : 48))
            height: implicitHeight
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.contentHeight - height) / 2)
        }
    }
}
