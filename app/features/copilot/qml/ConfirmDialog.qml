pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A yes/no question. `answered(true)` only from the confirming button; "no" from the other one;
// the close button and a tap outside give no answer (`dismissed`).
AdaptiveAppDialog {
    id: root

    property string message
    property string noLabel: L.t("取消", "Cancel")
    property string yesLabel
    property bool yesIsDanger: false
    property bool answeredOnce: false

    signal answered(bool yes)
    signal dismissed()

    maxWidth: 460
    maxHeight: 760
    initialFocusItem: noButton
    onOpened: root.answeredOnce = false
    onClosed: if (!root.answeredOnce) root.dismissed()

    function answer(yes: bool) {
        root.answeredOnce = true
        root.close()
        root.answered(yes)
    }

    actions: [
        AppButton {
            id: noButton
            objectName: "confirm-no"
            label: root.noLabel
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.answer(false)
        },
        AppButton {
            objectName: "confirm-yes"
            label: root.yesLabel
            variant: root.yesIsDanger ? AppButton.Variant.Danger : AppButton.Variant.Primary
            compact: true
            onClicked: root.answer(true)
        }
    ]

    Text {
        objectName: "confirm-message"
        // A question in the title alone has no message beneath it: nothing is shown or read.
        visible: root.message !== ""
        width: parent.width
        text: root.message
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
    }
}
