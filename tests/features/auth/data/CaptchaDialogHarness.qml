import QtQuick
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell

// A window-sized item holding one captcha dialog, as a screen holds it.
Item {
    id: root

    required property CaptchaViewModel viewModel
    readonly property CaptchaDialog dialog: dialog

    width: 800
    height: 600

    CaptchaDialog {
        id: dialog
        viewModel: root.viewModel
    }
}
