pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The phone-style landing page: one scrolling column of sections above a fixed action bar.
Item {
    id: root

    LandingTexts {
        id: texts
    }

    required property LandingViewModel viewModel

    // Whether the agreement dialog is asking. A web page opened from its links comes over it: the
    // dialog steps aside while the page is open and shows again, still asking, when it closes.
    property bool asking: false

    objectName: "landing-compact"

    Flickable {
        id: scroller
        objectName: "landing-compact-scroll"
        anchors.fill: parent
        contentHeight: sections.implicitHeight + actionBar.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 32

            // Welcome.
            Column {
                width: parent.width
                spacing: 16

                Row {
                    spacing: 12
                    Image {
                        source: "image://asset/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg"
                        Accessible.role: Accessible.Graphic
                        Accessible.name: L.t("砺言标志", "Vantorel logo")
                        width: 44
                        height: 44
                        sourceSize: Qt.size(88, 88)
                        fillMode: Image.PreserveAspectCrop
                    }
                    Text {
                        text: texts.productName
                        Accessible.role: Accessible.Heading
                        Accessible.name: texts.productName
                        font: AppTheme.titleLarge
                        color: AppTheme.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Text {
                    objectName: "landing-headline"
                    width: parent.width
                    textFormat: Text.StyledText
                    text: texts.headline + "<font color=\"" + AppTheme.accent + "\">" + texts.headlineAccent + "</font>"
                    // Read as shown, without the colour tag.
                    Accessible.role: Accessible.Heading
                    Accessible.name: texts.headline + texts.headlineAccent
                    font: AppTheme.serif(AppTheme.headlineMedium)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
            }

            // Supported platforms.
            Column {
                width: parent.width
                spacing: 10

                Text {
                    width: parent.width
                    text: texts.platformsTitle
                    font: AppTheme.serif(AppTheme.titleMedium)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: texts.platformsText
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    topPadding: 6

                    Repeater {
                        model: texts.platformLogos
                        delegate: PlatformLogo {}
                    }
                }
            }

            // Core features.
            Column {
                width: parent.width
                spacing: 14

                Text {
                    text: texts.featuresTitle
                    font: AppTheme.serif(AppTheme.titleMedium)
                    color: AppTheme.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    model: texts.features
                    delegate: FeatureRow {
                        width: sections.width
                    }
                }
            }

            // Testimonials.
            Column {
                width: parent.width
                spacing: 14

                Text {
                    text: texts.testimonialsTitle
                    font: AppTheme.serif(AppTheme.titleMedium)
                    color: AppTheme.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    model: texts.testimonials
                    delegate: VoiceCard {
                        width: sections.width
                        verifiedLine: texts.verifiedLine
                        showAvatar: true
                    }
                }
            }

            // Statistics.
            StatisticsRow {
                width: parent.width
                statistics: texts.statistics
            }
        }
    }

    BottomActionBar {
        id: actionBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        agreementAccepted: root.viewModel.agreementAccepted
        onStartRequested: root.viewModel.startCompact()
        onTermsRequested: root.viewModel.openTerms(texts.termsPageTitle)
        onPrivacyRequested: root.viewModel.openPrivacy(texts.privacyPageTitle)
        onAgreementToggled: checked => root.viewModel.setAgreementAccepted(checked, false)
    }

    AgreementModal {
        id: modal
        onAgreed: root.viewModel.agreeFromDialog()
        // Its buttons, Escape or a tap outside end the question; stepping aside does not.
        onClosed: root.asking = root.asking && root.viewModel.webPageOpen
        onTermsActivated: root.viewModel.openTerms(texts.termsPageTitle)
        onPrivacyActivated: root.viewModel.openPrivacy(texts.privacyPageTitle)
    }

    Connections {
        target: root.viewModel
        function onAgreementDialogRequested() {
            root.asking = true
            modal.open()
        }
        function onWebPageOpenChanged() {
            if (root.viewModel.webPageOpen)
                modal.close()
            else if (root.asking)
                modal.open()
        }
    }
}
