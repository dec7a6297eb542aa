pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The agreement box with its sentence and two links; the red hint below while `errorShown`.
Column {
    id: root

    property bool checked: false
    property bool errorShown: false
    signal changed(bool checked)
    signal termsRequested()
    signal privacyRequested()

    spacing: 4

    Row {
        width: root.width
        spacing: 8
        AppCheckBox {
            id: box
            objectName: "agreement-checkbox"
            checked: root.checked
            error: root.errorShown
            onToggled: value => root.changed(value === true)
        }
        Text {
            width: root.width - box.width - 8
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            font: AppTheme.fixedFont(12)
            color: AppTheme.mutedText
            linkColor: AppTheme.accent
            text: L.t("我已阅读并同意<a href=\"terms\">用户协议</a>和<a href=\"privacy\">隐私政策</a>",
                      "I have read and agree to the <a href=\"terms\">Terms of Service</a> and <a href=\"privacy\">Privacy Policy</a>")
            onLinkActivated: link => link === "terms" ? root.termsRequested() : root.privacyRequested()
        }
    }
    Item {
        width: root.width
        height: hint.visible ? hint.implicitHeight : 0
        Behavior on height { NumberAnimation { duration: 120 } }
        Text {
            id: hint
            objectName: root.errorShown ? "agreement-error" : "agreement-empty"
            visible: root.errorShown
            x: 28
            width: parent.width - 28
            wrapMode: Text.WordWrap
            text: L.t("请先同意用户协议和隐私政策", "Please agree to the terms and privacy policy first")
            font: AppTheme.fixedFont(12)
            color: AppTheme.error
        }
    }
}
