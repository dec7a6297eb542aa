pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth

// The whole window of the captcha program: the captcha dialog filling the window, opened once the
// window shows. Says finished() once the dialog has closed: with the page's pass or error, or with
// neither when the user closed it.
Item {
    id: root

    required property CaptchaViewModel viewModel
    required property bool compact

    signal finished(string outcome, string first, string second)

    function openDialog() {
        dialog.open()
    }

    // Asked by the application: close without an answer.
    function closeWithoutAnswer() {
        dialog.close()
    }

    width: root.compact ? 320 : 380
    height: root.compact ? 360 : 420

    CaptchaDialog {
        id: dialog

        property string outcome
        property string first
        property string second

        viewModel: root.viewModel
        compact: root.compact
        pageUnderHeader: true
        // The window is the dialog's frame: nothing around it to dim or to press.
        margins: 0
        dim: false
        closePolicy: T.Popup.CloseOnEscape

        onSuccess: function (ticket, randstr) {
            dialog.outcome = "success"
            dialog.first = ticket
            dialog.second = randstr
            dialog.close()
        }
        onError: function (text) {
            dialog.outcome = "error"
            dialog.first = text
            dialog.close()
        }
        onClosed: root.finished(dialog.outcome, dialog.first, dialog.second)
    }
}
