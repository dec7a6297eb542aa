pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// Asks for the agreement before login on the compact arrangement. "Agree" and "Cancel" report
// back; closing it any other way changes nothing.
AdaptiveAppDialog {
    id: root

    LandingTexts {
        id: texts
    }


    signal agreed()
    signal cancelled()
    signal termsActivated()
    signal privacyActivated()

    objectName: "landing-agreement-dialog"
    title: texts.dialogTitle
    icon: "gavel"
    iconColor: AppTheme.accent
    maxWidth: 440
    maxHeight: 680
    showCloseButton: false

    actions: [
        AppButton {
            objectName: "landing-agreement-cancel"
            label: texts.cancel
            variant: AppButton.Variant.Text
            compact: true
            onClicked: {
                root.close()
                root.cancelled()
            }
        },
        AppButton {
            objectName: "landing-agreement-agree"
            label: texts.agree
            compact: true
            onClicked: {
                root.close()
                root.agreed()
            }
        }
    ]

    Rectangle {
        width: parent.width
        height: line.implicitHeight + 24
        radius: 12
        color: AppTheme.pageBackground
        border.width: 1
        border.color: AppTheme.border

        AgreementLine {
            id: line
            x: 12
            y: 12
            width: parent.width - 24
            font: AppTheme.bodyMedium
            prefix: texts.dialogPrefix + " "
            termsText: texts.termsPageTitle
            join: texts.dialogJoin
            privacyText: texts.privacyPageTitle
            onTermsActivated: root.termsActivated()
            onPrivacyActivated: root.privacyActivated()
        }
    }
}
