pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The agreement box with its sentence and two links; the red hint below while `errorShown`.
// The box is named by the sentence; the links are buttons of their own, so Tab reaches box, terms
// and privacy in reading order; the sentence's plain words are read where they stand too; the hint
// is announced as a notification when it shows.
Column {
    id: root

    property bool checked: false
    property bool errorShown: false
    signal changed(bool checked)
    signal termsRequested()
    signal privacyRequested()

    readonly property string prefix: L.t("我已阅读并同意", "I have read and agree to the ")
    readonly property string termsText: L.t("用户协议", "Terms of Service")
    readonly property string join: L.t("和", " and ")
    readonly property string privacyText: L.t("隐私政策", "Privacy Policy")

    spacing: 4

    Row {
        width: root.width
        spacing: 8
        AppCheckBox {
            id: box
            objectName: "agreement-checkbox"
            checked: root.checked
            error: root.errorShown
            text: root.prefix + root.termsText + root.join + root.privacyText
            onToggled: value => root.changed(value === true)
        }
        Flow {
            width: root.width - box.width - 8
            Text {
                text: root.prefix
                font: AppTheme.fixedFont(12)
                color: AppTheme.mutedText
            }
            TextLink {
                objectName: "agreement-terms-link"
                text: root.termsText
                font: AppTheme.fixedFont(12)
                underline: true
                onClicked: root.termsRequested()
            }
            Text {
                text: root.join
                font: AppTheme.fixedFont(12)
                color: AppTheme.mutedText
            }
            TextLink {
                objectName: "agreement-privacy-link"
                text: root.privacyText
                font: AppTheme.fixedFont(12)
                underline: true
                onClicked: root.privacyRequested()
            }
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
            // A notification: Orca announces one as it shows (an alert it leaves unsaid).
            Accessible.role: Accessible.Notification
            Accessible.name: hint.text
        }
    }
}
