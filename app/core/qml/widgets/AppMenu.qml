import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The app's pop-up menu: a white card with the theme's border, holding AppMenuItems. Opened with
// `popup(item, x, y)` it flips above its anchor when there is no room below; either way Qt shifts
// it to stay `margins` inside the window, so no edge of it is ever cut off.
//
// Access: a menu named by its `title`, or else by the control it opens from (its parent item: the
// "更多 …" button a row's menu hangs from). While it is open nothing behind it can be pressed, by a
// tap (one beside it only closes it) or by a screen reader.
T.Menu {
    id: root

    modal: true
    dim: false

    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title !== "" ? root.title : (root.parent ? root.parent.Accessible.name : "")
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    margins: 8
    padding: 4
    overlap: 0
    font: AppTheme.fixedFont(14, 400)

    delegate: AppMenuItem { }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: root.contentModel
        // Scrolls only when the window is too short for every entry.
        interactive: Window.window ? contentHeight + root.topPadding + root.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: root.currentIndex
        boundsBehavior: Flickable.StopAtBounds
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 44
        radius: 10
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
    }
}
