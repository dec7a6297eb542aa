pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The frame of Home's start checks: the title, a subtitle under it, the content in a scrolling
// column and the actions right-aligned 12 px apart; never taller than the window less 48 px. A tap
// outside never closes it (the check is waiting for an answer); whether it has a close button
// (tooltip "关闭", and Escape with it) is up to the check.
AdaptiveAppDialog {
    id: root

    property string subtitle
    default property alias content: checkColumn.data

    maxHeight: root.parent ? root.parent.height - 48 : 760
    barrierDismissible: false
    // Escape does what the close button does; without one, only the actions close it.
    closePolicy: root.showCloseButton ? T.Popup.CloseOnEscape : T.Popup.NoAutoClose
    actionSpacing: 12
    closeToolTip: "关闭"

    body: [
        Column {
            id: checkColumn
            width: parent ? parent.width : 0
            spacing: 16

            Text {
                objectName: "checks-dialog-subtitle"
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                lineHeight: 1.4
                wrapMode: Text.Wrap
            }
        }
    ]
}
