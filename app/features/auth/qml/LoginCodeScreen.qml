pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth

// The code-entry screen (/login/code) of the compact sign-in: six digits sign in without a tap;
// a new code after 60 seconds; back to change the phone number or e-mail address.
Rectangle {
    id: root

    required property LoginCodeScreenState screenState
    required property LoginPageServices services
    required property Navigator router

    readonly property LoginCodeScreenState st: root.screenState
    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property string sentTo: (root.st.emailMode ? L.t("验证码已发送至", "Code has been sent to")
                                                        : L.t("短信已发送至", "Code has been sent to")) + " " + root.st.identifier

    objectName: "login-code-screen"
    color: root.compact ? AppTheme.white : AppTheme.pageBackground

    // Once the page is in its window: focus is given only to items there.
    Component.onCompleted: Qt.callLater(() => form.boxes.setDigit(0))
    Component.onDestruction: root.st.dispose()

    Connections {
        target: root.st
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

    SignInNotices {
        target: root.st
        services: root.services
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

    // Compact: a plain page under the app bar.
    Flickable {
        id: flick
        visible: root.compact
        anchors.fill: parent
        anchors.topMargin: appBar.height
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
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
                    Accessible.role: Accessible.Graphic
                    Accessible.name: L.t("砺言标志", "Vantorel logo")
                    source: "image://asset/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg"
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: L.t("请输入验证码", "Please enter the verification code")
                font: AppTheme.fixedFont(22, 700)
                color: AppTheme.ink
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
            Item {
                id: compactSlot
                width: parent.width
                height: form.implicitHeight
            }
        }
    }

    // Wider: the sign-in card with the heading and the sent-to line.
    ExpandedAuthShell {
        id: shell
        visible: !root.compact
        anchors.fill: parent
        title: L.t("请输入验证码", "Please enter the verification code")
        subtitle: root.sentTo

        Item {
            id: wideSlot
            width: shell.contentWidth
            height: form.implicitHeight
        }
    }

    // One form for both arrangements, so a resize keeps the typed code and the focus.
    SmsCodeLoginForm {
        id: form
        parent: root.compact ? compactSlot : wideSlot
        width: parent ? parent.width : 0
        compact: root.compact
        secondsLeft: root.st.secondsLeft
        codeValid: root.st.codeValid
        loginRunning: root.st.loginRunning
        requestRunning: root.st.requestRunning
        changeLabel: root.st.emailMode ? L.t("修改邮箱", "Change email") : L.t("修改手机号", "Change phone")
        sentTo: root.sentTo
        onLoginRequested: root.st.handleLogin()
        onResendRequested: root.st.handleResendCode()
        onChangeRequested: root.st.returnToIdentifier()
    }
}
