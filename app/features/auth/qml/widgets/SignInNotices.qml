pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// Shows a sign-in screen's notices as toasts in the active language: the screens' own fixed
// texts, never the words the server answered with.
Connections {
    id: root

    required property LoginPageServices services

    function onNotice(notice: int) {
        switch (notice) {
        case SignInScreenState.CaptchaFailed:
            root.services.showErrorToast(L.t("验证失败", "Failed to prove you are human"))
            break
        case SignInScreenState.SmsCodeRequestFailed:
            root.services.showErrorToast(L.t("发送短信验证码失败", "Failed to send verification code"))
            break
        case SignInScreenState.EmailCodeRequestFailed:
            root.services.showErrorToast(L.t("发送邮箱验证码失败", "Failed to send email verification code"))
            break
        case SignInScreenState.SmsLoginFailed:
            root.services.showErrorToast(L.t("登录失败", "Login failed"))
            break
        case SignInScreenState.EmailLoginFailed:
            root.services.showErrorToast(L.t("邮箱或验证码错误", "Email or verification code is incorrect"))
            break
        case SignInScreenState.PasswordLoginFailed:
            root.services.showErrorToast(L.t("手机号或密码错误，可以使用验证码登录",
                                             "Phone number or password is incorrect. You can use an SMS code."))
            break
        case SignInScreenState.NetworkFailed:
            root.services.showErrorToast(L.t("网络连接失败，请检查网络后重试",
                                             "Network error. Check your connection and try again."))
            break
        case SignInScreenState.ServerFailed:
            root.services.showErrorToast(L.t("服务器出错，请稍后重试", "Server error. Please try again later."))
            break
        case SignInScreenState.ResetPasswordHint:
            root.services.showInfoToast(L.t("先通过短信验证码登录，再到账号与安全重设密码。",
                                            "Log in with an SMS code, then reset your password in Account & security."))
            break
        }
    }
}
