pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// Shows the captcha dialog (or the captcha program's window) whenever the screen's prompt asks for
// one and tells the prompt how it ended: a proof once the dialog has closed after the page passed,
// a failure when the page failed (or the dialog could not be shown), and nothing when the user
// closed it.
Item {
    id: root

    required property CaptchaPrompt prompt
    required property LoginPageServices services

    // Seen by the dialog's handlers, which may run while the screen is being taken down.
    readonly property var lifetime: ({ alive: true })

    Component.onDestruction: root.lifetime.alive = false

    function show() {
        // The application's own start leaves the web engine out: the captcha runs in a window of
        // its own program.
        const window = root.services.createCaptchaWindow(root, L.zh ? "zh" : "en",
                                                         AppLayout.isCompact(root.Window.width))
        if (window) {
            root.showWindow(window)
            return
        }
        // Loaded only when asked for, in a process that set the web engine up (tests): the
        // dialog's web view would end any other.
        if (!root.services.canShowCaptchaDialog()) {
            root.prompt.fail()
            return
        }
        const component = Qt.createComponent(Qt.resolvedUrl("../CaptchaDialog.qml"))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            root.prompt.fail()
            return
        }
        const prompt = root.prompt
        const lifetime = root.lifetime
        let proof = null
        let failed = false
        const dialog = component.createObject(root, {
            viewModel: root.services.createCaptchaViewModel(L.zh ? "zh" : "en")
        })
        dialog.success.connect(function (ticket, randstr) {
            proof = { ticket: ticket, randstr: randstr }
            dialog.close()
        })
        dialog.error.connect(function () {
            failed = true
            dialog.close()
        })
        dialog.closed.connect(function () {
            dialog.destroy()
            if (!lifetime.alive || !prompt)
                return
            if (proof)
                prompt.succeed(proof.ticket, proof.randstr)
            else if (failed)
                prompt.fail()
            else
                prompt.dismiss()
        })
        dialog.open()
    }

    function showWindow(window: CaptchaWindow) {
        const prompt = root.prompt
        const lifetime = root.lifetime
        window.succeeded.connect(function (ticket, randstr) {
            if (lifetime.alive && prompt)
                prompt.succeed(ticket, randstr)
        })
        window.failed.connect(function () {
            if (lifetime.alive && prompt)
                prompt.fail()
        })
        window.dismissed.connect(function () {
            if (lifetime.alive && prompt)
                prompt.dismiss()
        })
        window.open()
    }

    Connections {
        target: root.prompt
        function onRequested() {
            root.show()
        }
    }
}
