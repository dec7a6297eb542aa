pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth

// The sign-in screen (/login): SMS code, e-mail code or phone and password. Compact windows get
// an app bar and the card; there the code is typed on /login/code. Wider windows get the centred
// card, whose SMS and e-mail forms take the code in an inline step. Everything the screen decides
// lives in its state; this view shows it and reports the user's input.
Rectangle {
    id: root

    required property LoginScreenState screenState
    required property LoginPageServices services
    required property Navigator router

    readonly property LoginScreenState st: root.screenState
    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property bool smsMode: root.st.mode === LoginScreenState.Sms
    readonly property bool emailMode: root.st.mode === LoginScreenState.Email
    readonly property bool passwordMode: root.st.mode === LoginScreenState.Password
    // Where the inline code step's code went, as the card's subtitle (the code page's words).
    readonly property string sentTo: !root.st.inCodeStep ? ""
                                     : root.emailMode ? L.t("验证码已发送至", "Code has been sent to") + " " + root.st.sentEmail
                                     : L.t("短信已发送至", "Code has been sent to") + " " + root.st.sentPhone
    // Which identifier field takes the focus when it appears (wider layouts, identifier step).
    readonly property string autoFocusKey: (root.compact ? "compact" : "wide") + "/" + root.st.mode + "/" + root.st.inCodeStep

    objectName: "login-screen"
    color: root.compact ? AppTheme.white : AppTheme.pageBackground

    Binding {
        target: root.st
        property: "compact"
        value: root.compact
    }

    // Escape and the system back leave as the app bar's arrow does, also where the page has
    // nothing beneath it.
    Keys.onBackPressed: event => {
        event.accepted = true
        root.st.leave()
    }

    Component.onCompleted: Qt.callLater(root.applyAutoFocus)
    Component.onDestruction: root.st.dispose()
    onAutoFocusKeyChanged: Qt.callLater(root.applyAutoFocus)

    function applyAutoFocus() {
        if (root.compact || root.passwordMode)
            return
        if (root.st.inCodeStep)
            codeField.input.forceActiveFocus()
        else
            (root.emailMode ? emailField : phoneField).input.forceActiveFocus()
    }

    function fieldOf(field: int): Item {
        switch (field) {
        case LoginScreenState.EmailField: return emailField
        case LoginScreenState.CodeField: return codeField
        case LoginScreenState.PasswordField: return passwordField
        default: return phoneField
        }
    }

    Connections {
        target: root.st
        function onFocusRequested(field: int) {
            root.fieldOf(field).input.forceActiveFocus()
        }
        // The state may clear or set a text itself (a new mode, a new code step).
        function onPhoneTextChanged() { if (phoneField.text !== root.st.phoneText) phoneField.text = root.st.phoneText }
        function onEmailTextChanged() { if (emailField.text !== root.st.emailText) emailField.text = root.st.emailText }
        function onCodeTextChanged() { if (codeField.text !== root.st.codeText) codeField.text = root.st.codeText }
        function onPasswordTextChanged() { if (passwordField.text !== root.st.passwordText) passwordField.text = root.st.passwordText }
    }

    SignInNotices {
        target: root.st
        services: root.services
    }

    CaptchaGate {
        prompt: root.st.captcha
        services: root.services
    }

    CountryCodePicker {
        id: picker
        services: root.services
        selectedRegionCode: root.st.regionCode
        onChosen: regionCode => root.st.selectCountry(regionCode)
    }

    GlobalAppBar {
        id: appBar
        visible: root.compact
        width: root.width
        title: L.t("登录", "Login")
        showBack: true
        hasBackAction: true
        onBackRequested: root.st.leave()
    }

    // The sign-in method a key chose, told to a screen reader (Orca speaks no page tab's new
    // state, and the focus stays on the tab).
    SpokenNotices {
        id: modeNotice
        objectName: "login-mode-notice"
    }

    // The card centred on the page, scrolling as a whole; under the app bar on compact windows.
    // In the inline code step its subtitle says where the code went.
    ExpandedAuthShell {
        id: shell
        anchors.fill: parent
        anchors.topMargin: root.compact ? appBar.height : 0
        color: root.compact ? AppTheme.white : AppTheme.pageBackground
        subtitle: root.sentTo

        Column {
            id: form
            width: shell.contentWidth
            spacing: 10

            LoginModeSwitch {
                width: form.width
                mode: root.st.mode
                onModeSelected: mode => root.st.selectLoginMode(mode, false)
                onChosenByKey: told => modeNotice.tell(told)
            }

            // Phone (SMS and password modes).
            Item {
                visible: !root.emailMode
                width: form.width
                height: 20
                Text {
                    text: L.t("手机号", "Phone")
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                }
                TextLink {
                    objectName: "change-phone"
                    visible: root.st.inCodeStep && root.smsMode
                    anchors.right: parent.right
                    text: L.t("修改手机号", "Change phone")
                    onClicked: root.st.returnToExpandedIdentifier()
                }
            }
            Row {
                visible: !root.emailMode
                width: form.width
                spacing: 8
                CountryCodeButton {
                    id: countryButton
                    dialCode: root.st.dialCode
                    onClicked: {
                        if (root.st.inCodeStep) {
                            root.st.returnToExpandedIdentifier()
                        } else {
                            picker.sheet = root.compact
                            picker.open()
                        }
                    }
                }
                AuthTextField {
                    id: phoneField
                    objectName: "phone-field"
                    label: L.t("手机号", "Phone")
                    width: form.width - countryButton.width - 8
                    hint: L.t("请输入手机号", "Please enter your phone number")
                    errorText: L.t("请输入正确的手机号", "Please enter a valid phone number")
                    hasError: root.st.hasInvalidPhone
                    readOnly: root.st.inCodeStep
                    digitLimit: 13
                    dialCode: root.st.dialCode
                    onTextChanged: root.st.phoneText = phoneField.text
                    onAccepted: {
                        if (root.passwordMode)
                            passwordField.input.forceActiveFocus()
                        else if (root.st.inCodeStep)
                            codeField.input.forceActiveFocus()
                        else
                            root.st.submitPhone()
                    }
                }
            }

            // E-mail.
            Item {
                visible: root.emailMode
                width: form.width
                height: 20
                Text {
                    text: L.t("邮箱", "Email")
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                }
                TextLink {
                    objectName: "change-email"
                    visible: root.st.inCodeStep
                    anchors.right: parent.right
                    text: L.t("修改邮箱", "Change email")
                    onClicked: root.st.returnToExpandedIdentifier()
                }
            }
            AuthTextField {
                id: emailField
                objectName: "email-field"
                label: L.t("邮箱", "Email")
                visible: root.emailMode
                width: form.width
                hint: L.t("请输入邮箱", "Enter your email")
                errorText: L.t("请输入正确的邮箱地址", "Enter a valid email address")
                hasError: root.st.hasInvalidEmail
                readOnly: root.st.inCodeStep
                input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextChanged: root.st.emailText = emailField.text
                onAccepted: root.st.inCodeStep ? codeField.input.forceActiveFocus() : root.st.submitEmail()
            }
            Row {
                objectName: "email-notice"
                visible: root.emailMode && !root.st.inCodeStep
                width: form.width
                spacing: 6
                AppIcon { name: "info"; size: 16; color: AppTheme.mutedText }
                Text {
                    width: form.width - 22
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: L.t("已用手机号注册过的，请先用手机号登录，再到「账号与安全」绑定邮箱，否则会注册成新账号。",
                              "If you registered with a phone number, sign in with your phone first and link your email in Account & security. Otherwise, a new account will be created.")
                    font: AppTheme.fixedFont(12)
                    color: AppTheme.mutedText
                }
            }

            // Password.
            Text {
                visible: root.passwordMode
                text: L.t("密码", "Password")
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
            AuthTextField {
                id: passwordField
                objectName: "password-field"
                label: L.t("密码", "Password")
                visible: root.passwordMode
                width: form.width
                hint: L.t("请输入密码", "Enter password")
                obscured: !root.st.passwordVisible
                showErrorSlot: false
                input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextChanged: root.st.passwordText = passwordField.text
                onAccepted: root.st.submitPassword()
                trailing: AppIconButton {
                    objectName: "password-visibility"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    // Crossed out while the password shows: a tap hides it again.
                    iconName: root.st.passwordVisible ? "eye_off" : "eye"
                    Accessible.name: root.st.passwordVisible ? L.t("隐藏密码", "Hide password") : L.t("显示密码", "Show password")
                    Accessible.description: root.st.passwordVisible ? L.t("密码已显示", "Password shown") : L.t("密码已隐藏", "Password hidden")
                    onClicked: root.st.togglePasswordVisible()
                }
            }
            Item {
                visible: root.passwordMode
                width: form.width
                height: 22
                TextLink {
                    objectName: "forgot-password"
                    anchors.right: parent.right
                    text: L.t("忘记密码？", "Forgot password?")
                    onClicked: root.st.selectLoginMode(LoginScreenState.Sms, true)
                }
            }

            // The inline code step of the wider layouts.
            Column {
                objectName: root.emailMode ? "expanded-email-code-step" : "expanded-code-step"
                visible: root.st.inCodeStep
                opacity: root.st.inCodeStep ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                width: form.width
                spacing: 8
                Item {
                    width: form.width
                    height: 20
                    Text {
                        text: L.t("验证码", "Verification code")
                        font: AppTheme.fixedFont(14, 600)
                        color: AppTheme.ink
                    }
                    TextLink {
                        objectName: "resend-button"
                        anchors.right: parent.right
                        active: root.st.resendEnabled
                        // The countdown is reached by Tab and read, though it waits.
                        staysAStop: root.st.countdown > 0
                        text: root.st.countdown > 0
                              ? L.t(root.st.countdown + "秒后重新发送", "Resend code in " + root.st.countdown + " seconds")
                              : L.t("重新发送", "Resend")
                        onClicked: root.st.resendExpandedCode()
                    }
                }
                Row {
                    spacing: 8
                    AuthTextField {
                        id: codeField
                        objectName: "code-field"
                        label: L.t("验证码", "Verification code")
                        width: form.width - 96 - 8
                        hint: L.t("请输入验证码", "Please enter the verification code")
                        // Where the code went, heard as the field takes the focus.
                        description: root.sentTo
                        showErrorSlot: false
                        digitLimit: 6
                        onTextChanged: root.st.codeText = codeField.text
                        onAccepted: if (root.st.codeValid) root.st.submitExpandedCode()
                    }
                    AppButton {
                        objectName: "code-login-button"
                        width: 96
                        height: 44
                        label: L.t("登录", "Login")
                        hasAction: root.st.codeValid
                        loading: root.st.loginRunning
                        onClicked: root.st.submitExpandedCode()
                    }
                }
            }

            // Agreement and the main button (not in the code step).
            AgreementInline {
                visible: !root.st.inCodeStep
                width: form.width
                checked: root.st.agreementChecked
                errorShown: root.st.agreementErrorShown
                onChanged: value => root.st.setAgreementChecked(value)
                onTermsRequested: root.services.openTerms(L.t("《用户协议》", "Terms of Use"))
                onPrivacyRequested: root.services.openPrivacy(L.t("《隐私政策》", "Privacy Policy"))
            }
            Item {
                objectName: root.compact || root.passwordMode ? "login-actions"
                          : (root.emailMode ? "expanded-email-actions" : "expanded-phone-actions")
                visible: !root.st.inCodeStep
                width: form.width
                height: 48
                AppButton {
                    objectName: "get-code-button"
                    visible: !root.passwordMode
                    anchors.right: parent.right
                    width: root.compact ? form.width : 132
                    height: 44
                    label: L.t("获取验证码", "Get code")
                    hasAction: root.emailMode ? root.st.emailValid : root.st.phoneValid
                    loading: root.st.requestRunning
                    onClicked: root.emailMode ? root.st.submitEmail() : root.st.submitPhone()
                }
                AppButton {
                    objectName: "password-login-button"
                    visible: root.passwordMode
                    width: form.width
                    height: 44
                    label: L.t("登录", "Login")
                    hasAction: root.st.phoneValid && root.st.passwordText.length > 0
                    loading: root.st.passwordLoginRunning
                    onClicked: root.st.submitPassword()
                }
            }
        }
    }
}
