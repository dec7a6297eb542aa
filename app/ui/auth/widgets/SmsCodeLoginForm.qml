import QtQuick
import Velmotin.App

// The code-entry form: label, the six boxes, resend and change buttons, and "Login".
Column {
    id: root

    property alias boxes: boxes
    property int secondsLeft: 0
    property bool compact: false
    property bool loginRunning: false
    property bool requestRunning: false
    property string changeLabel: L.t("修改手机号", "Change phone")
    readonly property bool codeValid: /^[0-9]{6}$/.test(boxes.text)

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
        width: root.compact ? root.width : implicitWidth
        anchors.horizontalCenter: root.compact ? undefined : parent.horizontalCenter
        onAccepted: if (root.codeValid) root.loginRequested()
    }
    Item {
        width: root.width
        height: 22
        Text {
            id: resend
            objectName: "resend-button"
            readonly property bool usable: root.secondsLeft === 0 && !root.requestRunning
            text: root.secondsLeft > 0 ? L.t(root.secondsLeft + "秒后重新发送", "Resend code in " + root.secondsLeft + " seconds")
                                       : L.t("重新发送", "Resend")
            font: AppTheme.fixedFont(13, 500)
            color: resend.usable ? AppTheme.accent : AppTheme.mutedText
            MouseArea {
                anchors.fill: parent
                enabled: resend.usable
                onClicked: root.resendRequested()
            }
        }
        Text {
            objectName: "change-identifier"
            anchors.right: parent.right
            text: root.changeLabel
            font: AppTheme.fixedFont(13, 500)
            color: AppTheme.accent
            MouseArea {
                anchors.fill: parent
                onClicked: root.changeRequested()
            }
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
