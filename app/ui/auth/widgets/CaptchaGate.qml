import QtQuick
import Velmotin.App

// Asks for a captcha before a code request: request(callback) calls back with {ticket, randstr}
// once the captcha was passed, or with null when it was closed or failed (a failure shows
// "验证失败"). Nothing is called back after the owning screen has gone.
QtObject {
    id: root

    required property LoginPageServices services
    required property var lifetime
    // The screen; the dialog lives in its window and goes away with it.
    required property Item host

    property var dialog: null

    function request(callback) {
        if (root.services.hasCaptchaSeam()) {
            const answer = root.services.seamCaptcha()
            if (answer.failed) {
                root.services.showErrorToast(L.t("验证失败", "Failed to prove you are human"))
                callback(null)
            } else {
                callback(answer.ticket !== undefined ? answer : null)
            }
            return
        }
        if (root.dialog)
            return
        // Loaded only when asked for: the dialog needs the web engine.
        const component = Qt.createComponent("qrc:/Velmotin/App/ui/auth/CaptchaDialog.qml")
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            callback(null)
            return
        }
        const lifetime = root.lifetime
        let answer = null
        const dialog = component.createObject(root.host, {
            viewModel: root.services.createCaptchaViewModel(L.zh ? "zh" : "en")
        })
        root.dialog = dialog
        dialog.success.connect(function (ticket, randstr) {
            answer = { ticket: ticket, randstr: randstr }
            dialog.close()
        })
        dialog.error.connect(function () {
            dialog.close()
            if (lifetime.alive)
                root.services.showErrorToast(L.t("验证失败", "Failed to prove you are human"))
        })
        dialog.closed.connect(function () {
            dialog.destroy()
            if (!lifetime.alive)
                return
            root.dialog = null
            callback(answer)
        })
        dialog.open()
    }
}
