pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The wide page's agreement block: the box and the agreement line and, while the error is shown,
// a red box border and the error text below.
Column {
    id: root

    LandingTexts {
        id: texts
    }

    required property LandingViewModel viewModel

    spacing: 8

    Row {
        spacing: 8
        width: Math.min(implicitWidth, root.width)

        AppCheckBox {
            objectName: "landing-agreement-checkbox"
            text: line.sentence
            checked: root.viewModel.agreementAccepted
            error: root.viewModel.agreementErrorShown
            anchors.verticalCenter: parent.verticalCenter
            onToggled: checked => root.viewModel.setAgreementAccepted(checked, true)
        }
        AgreementLine {
            id: line
            width: Math.min(naturalWidth, root.width - 28)
            anchors.verticalCenter: parent.verticalCenter
            onTermsActivated: root.viewModel.openTerms(texts.termsPageTitle)
            onPrivacyActivated: root.viewModel.openPrivacy(texts.privacyPageTitle)
        }
    }

    // The error line and its empty state, switched with a short fade.
    Item {
        width: root.width
        height: errorText.implicitHeight

        Text {
            id: errorText
            objectName: "landing-agreement-error"
            width: parent.width
            text: texts.agreementError
            font: AppTheme.bodySmall
            color: AppTheme.error
            wrapMode: Text.Wrap
            // A notification: Orca announces one as it shows (an alert it leaves unsaid).
            Accessible.role: Accessible.Notification
            Accessible.name: errorText.text
            opacity: root.viewModel.agreementErrorShown ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        Item {
            objectName: "landing-agreement-empty"
            anchors.fill: parent
            visible: !root.viewModel.agreementErrorShown
        }
    }
}
