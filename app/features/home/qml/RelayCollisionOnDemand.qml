pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Copilot
import Velmotin.Home

// "正在转发到手机", asked through `guard` before something that cannot run beside Home's relay to a
// phone. The dialog is made at the guard's first question, so a screen pays nothing for it until
// then; from then on it opens itself on the guard's questions.
QtObject {
    id: root

    required property QtObject owner
    property HomeRelayGuard guard

    readonly property DialogOnDemand onDemand: DialogOnDemand {
        owner: root.owner
        component: HomeRelayCollisionDialog {
            guard: root.guard
        }
    }

    readonly property Connections firstQuestion: Connections {
        target: root.guard
        function onConfirmationNeeded() {
            if (root.onDemand.dialog)
                return
            const dialog = root.onDemand.get() as HomeRelayCollisionDialog
            dialog.answeredYes = false
            dialog.open()
        }
    }
}
