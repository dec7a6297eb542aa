pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// "I have read and agree to the Terms of Service and Privacy Policy", the two names as links
// (TextLink buttons: reached by Tab and pressed by Space or Enter). The sentence also names the
// check box beside the line; its plain words are read where they stand as well.
Flow {
    id: root

    LandingTexts {
        id: texts
    }

    property font font: AppTheme.bodySmall
    property string prefix: texts.agreementPrefix
    property string termsText: texts.termsLink
    property string join: texts.agreementJoin
    property string privacyText: texts.privacyLink

    // The width of the line on one row; callers give it at most the room they have.
    readonly property real naturalWidth: prefixText.implicitWidth + termsLabel.implicitWidth + joinText.implicitWidth
                                         + privacyLabel.implicitWidth + 1
    // The whole sentence, to name the check box beside it.
    readonly property string sentence: root.prefix + root.termsText + root.join + root.privacyText

    signal termsActivated()
    signal privacyActivated()

    spacing: 0

    Text {
        id: prefixText
        text: root.prefix
        font: root.font
        color: AppTheme.secondaryText
    }
    TextLink {
        id: termsLabel
        objectName: "landing-terms-link"
        text: root.termsText
        font: root.font
        touchMargin: 0
        onClicked: root.termsActivated()
    }
    Text {
        id: joinText
        text: root.join
        font: root.font
        color: AppTheme.secondaryText
    }
    TextLink {
        id: privacyLabel
        objectName: "landing-privacy-link"
        text: root.privacyText
        font: root.font
        touchMargin: 0
        onClicked: root.privacyActivated()
    }
}
