pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.App
import "LoginFlow.js" as Flow

// The sign-in screen (/login): SMS code, e-mail code or phone and password. Compact windows get
// an app bar and the card; there the code is typed on /login/code. Wider windows get the centred
// card, whose SMS and e-mail forms take the code in an inline step.
Rectangle {
    id: root

    required property SmsLoginViewModel viewModel
    required property LoginPageServices services
    required property AppRouter router
    property bool agreementAccepted: true

    enum Mode { Sms, Email, Password }

    // The screen's state.
    property string dialCode: "+86"
    property string regionCode: "CN"
    property bool agreementChecked: root.agreementAccepted
    property bool agreementErrorShown: false
    property int mode: LoginScreen.Mode.Sms
    property bool passwordVisible: false
    property bool passwordResetAfterSms: false
    property string sentPhone: ""
    property string sentEmail: ""
    property int countdown: 0
    readonly property var lifetime: ({ alive: true })

    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property string phoneText: phoneField.text
    readonly property string fullPhone: root.dialCode + phoneField.text
    readonly property bool phoneValid: Flow.isPhoneValid(phoneField.text)
    readonly property bool emailValid: Flow.isEmailValid(emailField.text)
    readonly property bool codeValid: Flow.validateSmsCode(codeField.text)
    readonly property bool hasInvalidPhone: phoneField.text.length > 0 && !root.phoneValid
    readonly property bool hasInvalidEmail: emailField.text.trim().length > 0 && !root.emailValid
    // The wide forms' inline code step.
    readonly property bool inCodeStep: !root.compact && ((root.mode === LoginScreen.Mode.Sms && root.sentPhone.length > 0)
                                                          || (root.mode === LoginScreen.Mode.Email && root.sentEmail.length > 0))
    readonly property Command modeRequest: root.mode === LoginScreen.Mode.Email ? root.viewModel.requestEmailVerificationCode
                                                                               : root.viewModel.requestSmsVerificationCode
    readonly property Command modeLogin: root.mode === LoginScreen.Mode.Email ? root.viewModel.emailLogin : root.viewModel.smsLogin

    objectName: "login-screen"
    color: root.compact ? AppTheme.white : AppTheme.pageBackground

    Component.onDestruction: root.lifetime.alive = false

    CaptchaGate {
        id: captcha
        services: root.services
        lifetime: root.lifetime
        host: root
    }

    // --- Operations ---

    function selectLoginMode(mode: int, resetting: bool) {
        root.mode = mode
        root.passwordResetAfterSms = resetting
        root.sentPhone = ""
        root.sentEmail = ""
        root.countdown = 0
        codeField.text = ""
        if (resetting)
            root.services.showInfoToast(L.t("先通过短信验证码登录，再到账号与安全重设密码。",
                                            "Log in with an SMS code, then reset your password in Account & security."))
    }

    function setAgreementChecked(value: bool) {
        root.agreementChecked = value
        if (value)
            root.agreementErrorShown = false
    }

    function requestCode(email: bool, identifier: string, answer) {
        captcha.request(function (proof) {
            if (!proof) {
                answer(false)
                return
            }
            const command = email ? root.viewModel.requestEmailVerificationCode : root.viewModel.requestSmsVerificationCode
            const started = Flow.run(command, root.lifetime, function () {
                if (email)
                    root.viewModel.executeRequestEmailVerificationCode(identifier, proof.ticket, proof.randstr)
                else
                    root.viewModel.executeRequestSmsVerificationCode(identifier, proof.ticket, proof.randstr)
            }, function (ok) {
                if (!ok)
                    root.services.showErrorToast(email ? L.t("发送邮箱验证码失败", "Failed to send email verification code")
                                                       : L.t("发送短信验证码失败", "Failed to send verification code"))
                answer(ok)
            })
            if (!started)
                answer(false)
        })
    }

    function submitIdentifier(email: bool) {
        const command = email ? root.viewModel.requestEmailVerificationCode : root.viewModel.requestSmsVerificationCode
        if (command.running)
            return
        if (email ? !root.emailValid : !root.phoneValid) {
            (email ? emailField : phoneField).input.forceActiveFocus()
            return
        }
        if (!root.agreementChecked) {
            root.agreementErrorShown = true
            return
        }
        const compactNow = root.compact
        const identifier = email ? Flow.normalizedEmail(emailField.text) : root.fullPhone
        const reset = root.passwordResetAfterSms
        root.requestCode(email, identifier, function (ok) {
            if (!ok)
                return
            if (compactNow) {
                root.services.openCodeScreen(root.viewModel, email ? "" : identifier, email ? identifier : "", reset)
                return
            }
            if (email)
                root.sentEmail = identifier
            else
                root.sentPhone = identifier
            root.countdown = 60
            codeField.text = ""
            codeField.input.forceActiveFocus()
        })
    }

    function submitExpandedCode() {
        const email = root.mode === LoginScreen.Mode.Email
        const identifier = email ? root.sentEmail : root.sentPhone
        const command = root.modeLogin
        if (!Flow.validateSmsCode(codeField.text) || identifier.length === 0 || command.running)
            return
        const code = codeField.text
        const reset = root.passwordResetAfterSms
        Flow.run(command, root.lifetime, function () {
            if (email)
                root.viewModel.executeEmailLogin(identifier, code)
            else
                root.viewModel.executeSmsLogin(identifier, code)
        }, function (ok) {
            if (!ok) {
                root.services.showErrorToast(email ? L.t("邮箱或验证码错误", "Email or verification code is incorrect")
                                                   : L.t("登录失败", "Login failed"))
                return
            }
            root.router.go(reset && !email ? "/settings/account-security" : "/")
        })
    }

    function resendExpandedCode() {
        const email = root.mode === LoginScreen.Mode.Email
        const identifier = email ? root.sentEmail : root.sentPhone
        if (identifier.length === 0 || root.countdown >= 1 || root.modeRequest.running)
            return
        root.requestCode(email, identifier, function (ok) {
            if (ok)
                root.countdown = 60
        })
    }

    function returnToExpandedIdentifier() {
        root.sentPhone = ""
        root.sentEmail = ""
        root.countdown = 0
        codeField.text = ""
        ;(root.mode === LoginScreen.Mode.Email ? emailField : phoneField).input.forceActiveFocus()
    }

    function submitPassword() {
        const command = root.viewModel.passwordLogin
        if (!root.phoneValid || passwordField.text.length === 0 || command.running)
            return
        if (!root.agreementChecked) {
            root.agreementErrorShown = true
            return
        }
        const phone = root.fullPhone
        const password = passwordField.text
        Flow.run(command, root.lifetime, function () {
            root.viewModel.executePasswordLogin(phone, password)
        }, function (ok) {
            if (!ok) {
                root.services.showErrorToast(L.t("手机号或密码错误，可以使用验证码登录",
                                                 "Phone number or password is incorrect. You can use an SMS code."))
                return
            }
            root.router.go("/")
        })
    }

    function showCountrySelector() {
        picker.sheet = root.compact
        picker.open()
    }

    function openTerms() {
        root.services.openTerms(L.t("《用户协议》", "Terms of Use"))
    }
    function openPrivacy() {
        root.services.openPrivacy(L.t("《隐私政策》", "Privacy Policy"))
    }

    // --- Countdown of the inline code step: one tick a second while above 0 ---
    Timer {
        interval: 1000
        repeat: true
        running: root.countdown > 0
        onTriggered: if (root.countdown > 0) root.countdown -= 1
    }

    CountryCodePicker {
        id: picker
        services: root.services
        selectedRegionCode: root.regionCode
        onChosen: entry => {
            root.dialCode = entry.dialCode
            root.regionCode = entry.regionCode
        }
    }

    GlobalAppBar {
        id: appBar
        visible: root.compact
        width: root.width
        title: L.t("登录", "Login")
        showBack: true
        router: root.router
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: root.compact ? appBar.height : 0
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        AuthPanel {
            id: card
            narrow: root.compact
            width: Math.min(480, flick.width - (root.compact ? 32 : 48))
            height: implicitHeight
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.contentHeight - height) / 2)

            Column {
                id: form
                width: card.width - 2 * card.padding
                spacing: 10

                LoginModeSwitch {
                    width: form.width
                    mode: root.mode
                    onModeSelected: mode => root.selectLoginMode(mode, false)
                }

                // Phone (SMS and password modes).
                Item {
                    visible: root.mode !== LoginScreen.Mode.Email
                    width: form.width
                    height: 20
                    Text {
                        text: L.t("手机号", "Phone")
                        font: AppTheme.fixedFont(14, 600)
                        color: AppTheme.ink
                    }
                    Text {
                        objectName: "change-phone"
                        visible: root.inCodeStep && root.mode === LoginScreen.Mode.Sms
                        anchors.right: parent.right
                        text: L.t("修改手机号", "Change phone")
                        font: AppTheme.fixedFont(13, 500)
                        color: AppTheme.accent
                        MouseArea { anchors.fill: parent; onClicked: root.returnToExpandedIdentifier() }
                    }
                }
                Row {
                    visible: root.mode !== LoginScreen.Mode.Email
                    width: form.width
                    spacing: 8
                    CountryCodeButton {
                        id: countryButton
                        dialCode: root.dialCode
                        onClicked: root.inCodeStep ? root.returnToExpandedIdentifier() : root.showCountrySelector()
                    }
                    AuthTextField {
                        id: phoneField
                        objectName: "phone-field"
                        width: form.width - countryButton.width - 8
                        hint: L.t("请输入手机号", "Please enter your phone number")
                        errorText: L.t("请输入正确的手机号", "Please enter a valid phone number")
                        hasError: root.hasInvalidPhone
                        readOnly: root.inCodeStep
                        input.maximumLength: 13
                        input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,13}/ }
                        input.inputMethodHints: Qt.ImhDialableCharactersOnly
                        onAccepted: {
                            if (root.mode === LoginScreen.Mode.Password)
                                passwordField.input.forceActiveFocus()
                            else if (root.inCodeStep)
                                codeField.input.forceActiveFocus()
                            else
                                root.submitIdentifier(false)
                        }
                    }
                }

                // E-mail.
                Item {
                    visible: root.mode === LoginScreen.Mode.Email
                    width: form.width
                    height: 20
                    Text {
                        text: L.t("邮箱", "Email")
                        font: AppTheme.fixedFont(14, 600)
                        color: AppTheme.ink
                    }
                    Text {
                        objectName: "change-email"
                        visible: root.inCodeStep
                        anchors.right: parent.right
                        text: L.t("修改邮箱", "Change email")
                        font: AppTheme.fixedFont(13, 500)
                        color: AppTheme.accent
                        MouseArea { anchors.fill: parent; onClicked: root.returnToExpandedIdentifier() }
                    }
                }
                AuthTextField {
                    id: emailField
                    objectName: "email-field"
                    visible: root.mode === LoginScreen.Mode.Email
                    width: form.width
                    hint: L.t("请输入邮箱", "Enter your email")
                    errorText: L.t("请输入正确的邮箱地址", "Enter a valid email address")
                    hasError: root.hasInvalidEmail
                    readOnly: root.inCodeStep
                    input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onAccepted: root.inCodeStep ? codeField.input.forceActiveFocus() : root.submitIdentifier(true)
                }
                Row {
                    objectName: "email-notice"
                    visible: root.mode === LoginScreen.Mode.Email && !root.inCodeStep
                    width: form.width
                    spacing: 6
                    AppIcon { name: "info"; size: 16; color: AppTheme.mutedText }
                    Text {
                        width: form.width - 22
                        wrapMode: Text.WordWrap
                        text: L.t("已用手机号注册过的，请先用手机号登录，再到「账号与安全」绑定邮箱，否则会注册成新账号。",
                                  "If you registered with a phone number, sign in with your phone first and link your email in Account & security. Otherwise, a new account will be created.")
                        font: AppTheme.fixedFont(12)
                        color: AppTheme.mutedText
                    }
                }

                // Password.
                Text {
                    visible: root.mode === LoginScreen.Mode.Password
                    text: L.t("密码", "Password")
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                }
                AuthTextField {
                    id: passwordField
                    objectName: "password-field"
                    visible: root.mode === LoginScreen.Mode.Password
                    width: form.width
                    hint: L.t("请输入密码", "Enter password")
                    obscured: !root.passwordVisible
                    showErrorSlot: false
                    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onAccepted: root.submitPassword()
                    trailing: Text {
                        objectName: "password-visibility"
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        text: root.passwordVisible ? "◡̸" : "◉"
                        font: AppTheme.fixedFont(16)
                        color: AppTheme.secondaryText
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: root.passwordVisible = !root.passwordVisible
                        }
                    }
                }
                Item {
                    visible: root.mode === LoginScreen.Mode.Password
                    width: form.width
                    height: 22
                    Text {
                        objectName: "forgot-password"
                        anchors.right: parent.right
                        text: L.t("忘记密码？", "Forgot password?")
                        font: AppTheme.fixedFont(13, 500)
                        color: AppTheme.accent
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.selectLoginMode(LoginScreen.Mode.Sms, true)
                        }
                    }
                }

                // The inline code step of the wider layouts.
                Column {
                    objectName: root.mode === LoginScreen.Mode.Email ? "expanded-email-code-step" : "expanded-code-step"
                    visible: root.inCodeStep
                    opacity: root.inCodeStep ? 1 : 0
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
                        Text {
                            id: resend
                            objectName: "resend-button"
                            readonly property bool enabled_: root.countdown < 1 && !root.modeRequest.running
                            anchors.right: parent.right
                            text: root.countdown > 0 ? L.t(root.countdown + "秒后重新发送", "Resend code in " + root.countdown + " seconds")
                                                     : L.t("重新发送", "Resend")
                            font: AppTheme.fixedFont(13, 500)
                            color: resend.enabled_ ? AppTheme.accent : AppTheme.mutedText
                            MouseArea {
                                anchors.fill: parent
                                enabled: resend.enabled_
                                onClicked: root.resendExpandedCode()
                            }
                        }
                    }
                    Row {
                        spacing: 8
                        AuthTextField {
                            id: codeField
                            objectName: "code-field"
                            width: form.width - 96 - 8
                            hint: L.t("请输入验证码", "Please enter the verification code")
                            showErrorSlot: false
                            input.maximumLength: 6
                            input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                            input.inputMethodHints: Qt.ImhDigitsOnly
                            onTextChanged: {
                                if (Flow.validateSmsCode(codeField.text) && !root.modeLogin.running)
                                    root.submitExpandedCode()
                            }
                            onAccepted: if (Flow.validateSmsCode(codeField.text)) root.submitExpandedCode()
                        }
                        AppButton {
                            objectName: "code-login-button"
                            width: 96
                            height: 44
                            label: L.t("登录", "Login")
                            hasAction: root.codeValid
                            loading: root.modeLogin.running
                            onClicked: root.submitExpandedCode()
                        }
                    }
                }

                // Agreement and the main button (not in the code step).
                AgreementInline {
                    visible: !root.inCodeStep
                    width: form.width
                    checked: root.agreementChecked
                    errorShown: root.agreementErrorShown
                    onChanged: value => root.setAgreementChecked(value)
                    onTermsRequested: root.openTerms()
                    onPrivacyRequested: root.openPrivacy()
                }
                Item {
                    objectName: root.compact || root.mode === LoginScreen.Mode.Password ? "login-actions"
                              : (root.mode === LoginScreen.Mode.Email ? "expanded-email-actions" : "expanded-phone-actions")
                    visible: !root.inCodeStep
                    width: form.width
                    height: 48
                    AppButton {
                        objectName: "get-code-button"
                        visible: root.mode !== LoginScreen.Mode.Password
                        anchors.right: parent.right
                        width: root.compact ? form.width : 132
                        height: 44
                        label: L.t("获取验证码", "Get code")
                        hasAction: root.mode === LoginScreen.Mode.Email ? root.emailValid : root.phoneValid
                        loading: root.modeRequest.running
                        onClicked: root.submitIdentifier(root.mode === LoginScreen.Mode.Email)
                    }
                    AppButton {
                        objectName: "password-login-button"
                        visible: root.mode === LoginScreen.Mode.Password
                        width: form.width
                        height: 44
                        label: L.t("登录", "Login")
                        hasAction: root.phoneValid && passwordField.text.length > 0
                        loading: root.viewModel.passwordLogin.running
                        onClicked: root.submitPassword()
                    }
                }
            }
        }
    }
}
