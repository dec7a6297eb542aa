pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.App
import "LoginFlow.js" as Flow

// The code-entry screen (/login/code) of the compact sign-in: six digits sign in without a tap;
// a new code after 60 seconds; back to change the phone number or e-mail address.
Rectangle {
    id: root

    required property SmsLoginViewModel viewModel
    required property LoginPageServices services
    required property AppRouter router
    // The phone number (dial code and digits) or e-mail address the code went to.
    required property string identifier
    property bool emailMode: false
    property bool passwordResetAfterSms: false

    property int secondsLeft: 60
    readonly property var lifetime: ({ alive: true })
    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property Command loginCommand: root.emailMode ? root.viewModel.emailLogin : root.viewModel.smsLogin
    readonly property Command requestCommand: root.emailMode ? root.viewModel.requestEmailVerificationCode
                                                             : root.viewModel.requestSmsVerificationCode
    readonly property string sentTo: (root.emailMode ? L.t("验证码已发送至", "Code has been sent to")
                                                     : L.t("短信已发送至", "Code has been sent to")) + " " + root.identifier

    objectName: "login-code-screen"
    color: root.compact ? AppTheme.white : AppTheme.pageBackground

    Component.onDestruction: root.lifetime.alive = false
    Component.onCompleted: form.boxes.setDigit(0)

    CaptchaGate {
        id: captcha
        services: root.services
        lifetime: root.lifetime
        host: root
    }

    Timer {
        interval: 1000
        repeat: true
        running: root.secondsLeft > 0
        onTriggered: if (root.secondsLeft > 0) root.secondsLeft -= 1
    }

    function handleLogin() {
        const code = form.boxes.text
        if (!Flow.validateSmsCode(code))
            return
        const email = root.emailMode
        Flow.run(root.loginCommand, root.lifetime, function () {
            if (email)
                root.viewModel.executeEmailLogin(root.identifier, code)
            else
                root.viewModel.executeSmsLogin(root.identifier, code)
        }, function (ok) {
            if (!ok) {
                root.services.showErrorToast(email ? L.t("邮箱或验证码错误", "Email or verification code is incorrect")
                                                   : L.t("登录失败", "Login failed"))
                return
            }
            root.router.go(root.passwordResetAfterSms ? "/settings/account-security" : "/")
        })
    }

    function handleResendCode() {
        if (root.secondsLeft > 0 || root.requestCommand.running)
            return
        captcha.request(function (proof) {
            if (!proof)
                return
            const email = root.emailMode
            Flow.run(root.requestCommand, root.lifetime, function () {
                if (email)
                    root.viewModel.executeRequestEmailVerificationCode(root.identifier, proof.ticket, proof.randstr)
                else
                    root.viewModel.executeRequestSmsVerificationCode(root.identifier, proof.ticket, proof.randstr)
            }, function (ok) {
                if (!ok) {
                    root.services.showErrorToast(email ? L.t("发送邮箱验证码失败", "Failed to send email verification code")
                                                       : L.t("发送短信验证码失败", "Failed to send verification code"))
                    return
                }
                root.secondsLeft = 60
            })
        })
    }

    function returnToIdentifier() {
        if (root.router.canPop)
            root.router.pop()
        else
            root.router.go("/login")
    }

    Connections {
        target: form.boxes.input
        function onTextChanged() {
            if (Flow.validateSmsCode(form.boxes.text) && !root.loginCommand.running) {
                root.handleLogin()
            }
        }
    }

    GlobalAppBar {
        id: appBar
        visible: root.compact
        width: root.width
        title: L.t("验证码", "Verification code")
        showBack: true
        router: root.router
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: root.compact ? appBar.height : 0
        contentWidth: width
        contentHeight: Math.max(height, content.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Rectangle {
            id: content
            readonly property real padding: root.compact ? 24 : 32
            width: root.compact ? flick.width : Math.min(480, flick.width - 48)
            height: column.implicitHeight + 2 * content.padding
            x: (flick.width - width) / 2
            y: root.compact ? 0 : Math.max(24, (flick.contentHeight - height) / 2)
            color: AppTheme.white
            radius: root.compact ? 0 : 16
            border.width: root.compact ? 0 : 1
            border.color: AppTheme.border

            Column {
                id: column
                x: content.padding
                y: content.padding
                width: content.width - 2 * content.padding
                spacing: 12

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: 14
                    color: AppTheme.ink
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: "qrc:/Velmotin/App/assets/vasterquill_app_logo.jpg"
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                Text {
                    visible: !root.compact
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L.t("砺言", "Vantorel")
                    font: AppTheme.fixedFont(24, 700)
                    color: AppTheme.ink
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L.t("请输入验证码", "Please enter the verification code")
                    font: root.compact ? AppTheme.fixedFont(22, 700) : AppTheme.fixedFont(18, 600)
                    color: root.compact ? AppTheme.ink : AppTheme.secondaryText
                }
                Text {
                    objectName: "sent-to"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    text: root.sentTo
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                }
                SmsCodeLoginForm {
                    id: form
                    width: parent.width
                    compact: root.compact
                    secondsLeft: root.secondsLeft
                    loginRunning: root.loginCommand.running
                    requestRunning: root.requestCommand.running
                    changeLabel: root.emailMode ? L.t("修改邮箱", "Change email") : L.t("修改手机号", "Change phone")
                    onLoginRequested: root.handleLogin()
                    onResendRequested: root.handleResendCode()
                    onChangeRequested: root.returnToIdentifier()
                }
            }
        }
    }
}
