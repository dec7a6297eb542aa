pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The code-entry form: label, the six boxes, resend and change buttons, and "Login".
Column {
    id: root

    property alias boxes: boxes
    property int secondsLeft: 0
    property bool compact: false
    property bool codeValid: false
    property bool loginRunning: false
    property bool requestRunning: false
    property string changeLabel: L.t("修改手机号", "Change phone")
    // Where the code went ("短信已发送至 …"): the field is described by it, so that a screen reader
    // hears it as the field takes the focus.
    property string sentTo

    signal loginRequested()
    signal resendRequested()
    signal changeRequested()

    spacing: 14

    Text {
        text: L.t("验证码", "Verification code")
        font: AppTheme.fixedFont(14, 600)
        color: AppTheme.ink
    }
    SmsCodeInputBoxes {
        id: boxes
        compact: root.compact
        description: root.sentTo
        width: root.compact ? root.width : implicitWidth
        anchors.horizontalCenter: root.compact ? undefined : parent.horizontalCenter
        onAccepted: {
            if (root.codeValid) {
                // The keyboard closes on a valid submission.
                boxes.input.focus = false
                root.loginRequested()
            }
        }
    }
    Item {
        width: root.width
        height: 22
        TextLink {
            objectName: "resend-button"
            active: root.secondsLeft === 0 && !root.requestRunning
            // The countdown is reached by Tab and read, though it waits.
            staysAStop: root.secondsLeft > 0
            text: root.secondsLeft > 0 ? L.t(root.secondsLeft + "秒后重新发送", "Resend code in " + root.secondsLeft + " seconds")
                                       : L.t("重新发送", "Resend")
            onClicked: root.resendRequested()
        }
        TextLink {
            objectName: "change-identifier"
            anchors.right: parent.right
            text: root.changeLabel
            onClicked: root.changeRequested()
        }
    }
    AppButton {
        objectName: "code-login-button"
        width: root.width
        height: 52
        label: L.t("登录", "Login")
        hasAction: root.codeValid
        loading: root.loginRunning
        onClicked: root.loginRequested()
    }
}
