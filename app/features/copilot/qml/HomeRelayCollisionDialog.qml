pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// Asks to stop Home's relay to a phone before something that cannot run beside it. Only
// "停止转发并继续" answers yes; "取消", the close button and a tap outside answer no. Chinese only.
//
// Home: `HomeRelayCollisionDialog { guard: <HomeRelayGuard> }`; it opens itself when the guard
// asks, and the guard's `decided(mayContinue)` tells the caller.
AdaptiveAppDialog {
    id: root
    objectName: "home-relay-collision-dialog"

    property HomeRelayGuard guard
    property bool answeredYes: false

    title: "正在转发到手机"
    icon: "sync"
    maxWidth: 440
    maxHeight: 760

    Connections {
        target: root.guard
        function onConfirmationNeeded() {
            root.answeredYes = false
            root.open()
        }
    }
    onClosed: root.guard.answer(root.answeredYes)

    actions: [
        AppButton {
            objectName: "relay-cancel"
            label: "取消"
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "relay-stop"
            label: "停止转发并继续"
            compact: true
            onClicked: {
                root.answeredYes = true
                root.close()
            }
        }
    ]

    Text {
        objectName: "relay-message"
        width: parent.width
        text: root.guard ? root.guard.message : ""
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
    }
}
