pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The compact page's fixed bar: the full-width start button and, below it, the agreement row.
Rectangle {
    id: root

    LandingTexts {
        id: texts
    }

    property bool agreementAccepted: true

    signal startRequested()
    signal termsRequested()
    signal privacyRequested()
    signal agreementToggled(bool checked)

    color: AppTheme.white
    implicitHeight: column.implicitHeight + 28

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: AppTheme.border
    }

    Column {
        id: column
        x: 20
        y: 14
        width: parent.width - 40
        spacing: 10

        AppButton {
            objectName: "landing-start"
            width: parent.width
            fullWidth: true
            label: texts.start
            trailingIcon: "arrow_forward"
            onClicked: root.startRequested()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            width: Math.min(implicitWidth, parent.width)

            AppCheckBox {
                objectName: "landing-agreement-checkbox"
                text: line.sentence
                checked: root.agreementAccepted
                anchors.verticalCenter: parent.verticalCenter
                onToggled: checked => root.agreementToggled(checked)
            }
            AgreementLine {
                id: line
                width: Math.min(naturalWidth, column.width - 28)
                anchors.verticalCenter: parent.verticalCenter
                onTermsActivated: root.termsRequested()
                onPrivacyActivated: root.privacyRequested()
            }
        }
    }
}
