pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Settings

// Account security (/settings/account-security): the masked phone, whether a password is set,
// and the form that sets or changes it with a code sent by SMS to that phone.
Rectangle {
    id: root

    required property AccountSecurityState screenState
    // The sign-in screens' services: the captcha dialog's view model.
    required property LoginPageServices services

    readonly property AccountSecurityState st: root.screenState
    readonly property bool compact: AppLayout.isCompact(root.width)
    readonly property string formTitle: root.st.hasPassword ? L.t("修改密码", "Change password") : L.t("设置密码", "Set password")

    objectName: "account-security-screen"
    color: AppTheme.pageBackground

    Component.onDestruction: root.st.dispose()

    CaptchaGate {
        prompt: root.st.captcha
        services: root.services
    }

    // The fields follow the state (cleared after a save) and the state follows the fields.
    Connections {
        target: root.st
        function onChanged() {
            if (codeField.text !== root.st.code)
                codeField.text = root.st.code
            if (passwordField.text !== root.st.newPassword)
                passwordField.text = root.st.newPassword
            if (confirmField.text !== root.st.confirmation)
                confirmField.text = root.st.confirmation
        }
    }

    GlobalAppBar {
        id: appBar
        width: root.width
        color: AppTheme.pageBackground
        showBack: true
        hasBackAction: true
        onBackRequested: root.st.back()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: appBar.height
        contentWidth: width
        contentHeight: card.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Rectangle {
            id: card
            readonly property real inset: root.compact ? 24 : 36
            width: Math.min(560, flick.width - 32)
            x: (flick.width - width) / 2
            y: 8
            height: column.implicitHeight + 2 * inset
            radius: 20
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border

            Column {
                id: column
                x: card.inset
                y: card.inset
                width: card.width - 2 * card.inset
                spacing: 16

                Row {
                    spacing: 12
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 10
                        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                        AppIcon {
                            anchors.centerIn: parent
                            name: "shield"
                            size: 22
                            color: AppTheme.accent
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L.t("账号与安全", "Account & security")
                        font: AppTheme.titleLarge
                        color: AppTheme.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }

                // The account box.
                Rectangle {
                    width: parent.width
                    height: box.implicitHeight + 28
                    radius: 12
                    color: AppTheme.pageBackground
                    border.width: 1
                    border.color: AppTheme.border

                    Column {
                        id: box
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10

                        Text {
                            text: L.t("手机号", "Phone")
                            font: AppTheme.labelMedium
                            color: AppTheme.mutedText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "security-phone-line"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.st.loading ? "…"
                                  : (root.st.hasPhone ? root.st.maskedPhone
                                                      : L.t("当前账号未绑定手机号，请先绑定手机号", "Link a phone number to this account first."))
                            font: AppTheme.titleMedium
                            color: AppTheme.ink
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                        Row {
                            spacing: 8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "lock"
                                size: 18
                                color: AppTheme.secondaryText
                            }
                            Text {
                                objectName: "security-password-state"
                                anchors.verticalCenter: parent.verticalCenter
                                text: !root.st.profileLoaded ? "—"
                                      : (root.st.hasPassword ? L.t("已设置密码", "Password set") : L.t("未设置密码", "Password not set"))
                                font: AppTheme.bodyMedium
                                color: AppTheme.secondaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }

                // The password form.
                Column {
                    objectName: "security-form"
                    visible: root.st.formVisible
                    width: parent.width
                    spacing: 8

                    Text {
                        objectName: "security-form-heading"
                        text: root.formTitle
                        font: AppTheme.titleMedium
                        color: AppTheme.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: L.t("向当前绑定手机号发送专用验证码", "Send a code to your current linked phone number")
                        font: AppTheme.bodySmall
                        color: AppTheme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { width: 1; height: 4 }
                    Text {
                        text: L.t("验证码", "Verification code")
                        font: AppTheme.labelLarge
                        color: AppTheme.ink
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        AuthTextField {
                            id: codeField
                            objectName: "security-code-field"
                            width: parent.width - codeButton.width - 8
                            showErrorSlot: false
                            digitLimit: 6
                            hint: L.t("请输入验证码", "Please enter the verification code")
                            label: L.t("验证码", "Verification code")
                            onTextChanged: root.st.code = codeField.text
                        }
                        AppButton {
                            id: codeButton
                            objectName: "security-code-button"
                            compact: true
                            variant: AppButton.Variant.Secondary
                            width: Math.max(implicitWidth, 112)
                            height: 44
                            hasAction: root.st.codeButtonEnabled
                            label: root.st.countdown > 0
                                   ? L.t(root.st.countdown + "秒后重新发送", "Resend code in " + root.st.countdown + " seconds")
                                   : L.t("获取验证码", "Get code")
                            onClicked: root.st.requestCode()
                        }
                    }
                    Item { width: 1; height: 4 }
                    Text {
                        text: L.t("新密码", "New password")
                        font: AppTheme.labelLarge
                        color: AppTheme.ink
                    }
                    AuthTextField {
                        id: passwordField
                        objectName: "security-new-password"
                        width: parent.width
                        showErrorSlot: false
                        obscured: !root.st.showPasswords
                        label: L.t("新密码", "New password")
                        description: passwordRule.text
                        input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                        onTextChanged: root.st.newPassword = passwordField.text
                        trailing: AppIconButton {
                            objectName: "security-eye"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: root.st.showPasswords ? "eye_off" : "eye"
                            iconSize: 18
                            Accessible.name: root.st.showPasswords ? L.t("隐藏密码", "Hide password") : L.t("显示密码", "Show password")
                            Accessible.description: root.st.showPasswords ? L.t("密码已显示", "Password shown") : L.t("密码已隐藏", "Password hidden")
                            onClicked: root.st.showPasswords = !root.st.showPasswords
                        }
                    }
                    Text {
                        id: passwordRule
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: L.t("至少 8 个字符，建议使用较长密码。", "At least 8 characters. A longer password is recommended.")
                        font: AppTheme.bodySmall
                        color: AppTheme.mutedText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { width: 1; height: 4 }
                    Text {
                        text: L.t("确认新密码", "Confirm new password")
                        font: AppTheme.labelLarge
                        color: AppTheme.ink
                    }
                    AuthTextField {
                        id: confirmField
                        objectName: "security-confirm-password"
                        width: parent.width
                        showErrorSlot: false
                        obscured: !root.st.showPasswords
                        label: L.t("确认新密码", "Confirm new password")
                        input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                        onTextChanged: root.st.confirmation = confirmField.text
                        onAccepted: root.st.save()
                    }
                    Item { width: 1; height: 8 }
                    AppButton {
                        objectName: "security-submit"
                        width: parent.width
                        hasAction: root.st.submitEnabled
                        label: root.st.saving ? "…" : root.formTitle
                        onClicked: root.st.save()
                    }
                }
            }
        }
    }
}
