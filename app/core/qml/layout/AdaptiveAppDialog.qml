pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// The one frame of every application dialog: a white card with a header (optional icon tile,
// title, close button), the body and, when there are actions, a footer with them right-aligned.
// Its size bounds follow the window: at most maxWidth × maxHeight, within the window less its
// insets, never below 280.
AppPopup {
    id: root

    property string title
    property string icon
    property color iconColor: AppTheme.accent
    property list<Item> actions
    property real maxWidth: 560
    property real maxHeight: 760
    property real contentPadding: 24
    property real contentTopPadding: 20
    property bool scrollable: true
    property bool showCloseButton: true
    // A dialog whose owner refuses to let it close (e.g. while saving) turns this off.
    property bool closeAllowed: true
    property bool barrierDismissible: true
    // Room between the footer's actions.
    property real actionSpacing: 8
    // The close button's tooltip and name: the localized close label, unless a dialog names it
    // otherwise.
    property string closeToolTip: L.t("关闭", "Close")
    // The control that takes the keyboard focus when the dialog opens: a confirmation's safe
    // button ("取消"), so that Enter or Space right away changes nothing. Without one the dialog
    // itself takes it.
    property Item initialFocusItem
    default property alias body: bodySlot.data

    // The close button was pressed while closing is not allowed: the owner decides.
    signal closeRequested()

    readonly property size bounds: AppLayout.dialogSize(root.parent ? root.parent.width : 0,
                                                        root.parent ? root.parent.height : 0,
                                                        root.maxWidth, root.maxHeight)

    // A screen reader announces the dialog by its title and reads the texts of its body.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title
        body: bodySlot
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    // Takes the keyboard focus while open: Tab stays among its controls, Escape closes it where
    // its close policy allows.
    focus: true
    onOpened: {
        const first = root.initialFocusItem
        if (first && first.visible && first.enabled)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }
    modal: true
    dim: true
    padding: 0
    closePolicy: barrierDismissible && closeAllowed ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    width: bounds.width
    height: Math.min(bounds.height, frame.implicitHeight)

    background: Rectangle {
        radius: 20
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
    }

    contentItem: Item {
        id: frame

        implicitHeight: header.height + 1 + bodyArea.implicitHeight + (footer.visible ? footer.height + 1 : 0)

        Column {
            anchors.fill: parent

            Item {
                id: header
                width: parent.width
                height: 60

                Rectangle {
                    id: iconTile
                    visible: root.icon !== ""
                    width: visible ? 32 : 0
                    height: 32
                    radius: 8
                    color: Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.1)
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter

                    AppIcon {
                        anchors.centerIn: parent
                        name: root.icon
                        color: root.iconColor
                        size: 18
                    }
                }
                Text {
                    objectName: "dialog-title"
                    anchors.left: iconTile.visible ? iconTile.right : parent.left
                    anchors.leftMargin: iconTile.visible ? 12 : 20
                    anchors.right: closeButton.visible ? closeButton.left : parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    font: AppTheme.fixedFont(18, 700)
                    color: AppTheme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.Heading
                    Accessible.name: root.title
                }
                AppIconButton {
                    id: closeButton
                    objectName: "dialog-close"
                    visible: root.showCloseButton
                    iconName: "close"
                    touchMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: root.closeToolTip !== "" ? root.closeToolTip : L.t("关闭", "Close")
                    toolTip: root.closeToolTip
                    onClicked: root.closeAllowed ? root.close() : root.closeRequested()
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppTheme.border }

            Flickable {
                id: bodyArea
                width: parent.width
                implicitHeight: bodySlot.childrenRect.height + root.contentTopPadding + root.contentPadding
                height: Math.max(0, root.height - header.height - 1 - (footer.visible ? footer.height + 1 : 0))
                contentHeight: implicitHeight
                interactive: root.scrollable && contentHeight > height
                clip: true

                Item {
                    id: bodySlot
                    x: root.contentPadding
                    y: root.contentTopPadding
                    width: bodyArea.width - 2 * root.contentPadding
                    height: childrenRect.height
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppTheme.border; visible: footer.visible }
            Item {
                id: footer
                objectName: "dialog-footer"
                visible: root.actions.length > 0
                width: parent.width
                height: visible ? actionFlow.implicitHeight + 32 : 0

                readonly property real actionsWidth: {
                    let total = 0
                    for (let i = 0; i < root.actions.length; ++i)
                        total += root.actions[i].implicitWidth
                    return total + root.actionSpacing * Math.max(0, root.actions.length - 1)
                }

                // One row when the actions fit, else stacked; right-aligned either way.
                Grid {
                    id: actionFlow
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    columns: footer.actionsWidth <= footer.width - 40 ? Math.max(1, root.actions.length) : 1
                    horizontalItemAlignment: Grid.AlignRight
                    spacing: root.actionSpacing
                    children: root.actions
                }
            }
        }
    }
}
