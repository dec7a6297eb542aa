pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.App

// The code-entry screen (/login/code) of the compact sign-in: six digits sign in without a tap;
// a new code after 60 seconds; back to change the phone number or e-mail address.
Rectangle {
    id: root

    required property LoginCodeScreenState screenState
    required property LoginPageServices services
    required property AppRouter router

    readonly property LoginCodeScreenState st: root.screenState
    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property string sentTo: (root.st.emailMode ? L.t("验证码已发送至", "Code has been sent to")
                                                        : L.t("短信已发送至", "Code has been sent to")) + " " + root.st.identifier

    objectName: "login-code-screen"
    color: root.compact ? AppTheme.white : AppTheme.pageBackground

    // Once the page is in its window: focus is given only to items there.
    Component.onCompleted: Qt.callLater(() => form.boxes.setDigit(0))
    Component.onDestruction: root.st.dispose()

    function noticeText(notice: int): string {
        switch (notice) {
        case LoginCodeScreenState.CaptchaFailed: return L.t("验证失败", "Failed to prove you are human")
        case LoginCodeScreenState.SmsCodeRequestFailed: return L.t("发送短信验证码失败", "Failed to send verification code")
        case LoginCodeScreenState.EmailCodeRequestFailed: return L.t("发送邮箱验证码失败", "Failed to send email verification code")
        case LoginCodeScreenState.EmailLoginFailed: return L.t("邮箱或验证码错误", "Email or verification code is incorrect")
        default: return L.t("登录失败", "Login failed")
        }
    }

    Connections {
        target: root.st
        function onNotice(notice: int) {
            root.services.showErrorToast(root.noticeText(notice))
        }
        function onCodeTextChanged() {
            if (form.boxes.text !== root.st.codeText)
                form.boxes.text = root.st.codeText
        }
    }
    Connections {
        target: form.boxes.input
        function onTextChanged() {
            root.st.codeText = form.boxes.text
        }
    }

    CaptchaGate {
        prompt: root.st.captcha
        services: root.services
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
                    secondsLeft: root.st.secondsLeft
                    codeValid: root.st.codeValid
                    loginRunning: root.st.loginRunning
                    requestRunning: root.st.requestRunning
                    changeLabel: root.st.emailMode ? L.t("修改邮箱", "Change email") : L.t("修改手机号", "Change phone")
                    onLoginRequested: root.st.handleLogin()
                    onResendRequested: root.st.handleResendCode()
                    onChangeRequested: root.st.returnToIdentifier()
                }
            }
        }
    }
}
