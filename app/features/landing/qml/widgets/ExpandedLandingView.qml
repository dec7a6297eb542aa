pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The wide landing page (medium and expanded layouts): centred content, at most 1180 wide on
// expanded (two columns) and 720 on medium (one column).
Item {
    id: root

    LandingTexts {
        id: texts
    }

    required property LandingViewModel viewModel
    // Two columns on the expanded layout, one on medium.
    property bool twoColumns: true

    objectName: "landing-expanded"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: Math.max(content.implicitHeight + 96, height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            objectName: "landing-expanded-content"
            width: Math.min(scroller.width - 64, root.twoColumns ? 1180 : 720)
            x: (scroller.width - width) / 2
            // Centred in the visible area when it is taller than the content.
            y: Math.max(40, (scroller.height - implicitHeight) / 2)
            spacing: 40

            // Header.
            Row {
                spacing: 12
                Image {
                    source: "image://asset/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: L.t("砺言标志", "Vantorel logo")
                    width: 40
                    height: 40
                    sourceSize: Qt.size(80, 80)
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

            Grid {
                id: topGrid
                width: parent.width
                columns: root.twoColumns ? 2 : 1
                columnSpacing: 56
                rowSpacing: 40
                readonly property real heroWidth: root.twoColumns ? (width - columnSpacing) * 6 / 11 : width
                readonly property real sideWidth: root.twoColumns ? (width - columnSpacing) * 5 / 11 : width

                // Hero.
                Column {
                    objectName: "landing-hero"
                    width: topGrid.heroWidth
                    spacing: 20

                    Text {
                        objectName: "landing-headline"
                        width: parent.width
                        textFormat: Text.StyledText
                        text: texts.headline + "<font color=\"" + AppTheme.accent + "\">" + texts.headlineAccent + "</font>"
                        // Read as shown, without the colour tag.
                        Accessible.role: Accessible.Heading
                        Accessible.name: texts.headline + texts.headlineAccent
                        font: AppTheme.serif(AppTheme.displaySmall)
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                        lineHeight: 1.15
                    }
                    Text {
                        width: parent.width
                        text: texts.subtitle
                        font: AppTheme.bodyLarge
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                    AppButton {
                        objectName: "landing-start"
                        label: texts.start
                        trailingIcon: "arrow_forward"
                        onClicked: root.viewModel.startWide()
                    }
                    ExpandedAgreementRow {
                        width: parent.width
                        viewModel: root.viewModel
                    }
                }

                // Platforms above the features.
                Column {
                    objectName: "landing-side"
                    width: topGrid.sideWidth
                    spacing: 32

                    ExpandedSection {
                        width: parent.width
                        title: texts.platformsTitle
                        text: texts.platformsText

                        Flow {
                            width: parent.width
                            spacing: 10

                            Repeater {
                                model: texts.platformLogos
                                delegate: PlatformLogo {}
                            }
                        }
                    }
                    ExpandedSection {
                        width: parent.width
                        title: texts.featuresTitle

                        Column {
                            width: parent.width
                            spacing: 16

                            Repeater {
                                model: texts.features
                                delegate: FeatureRow {
                                    width: topGrid.sideWidth
                                }
                            }
                        }
                    }
                }
            }

            Grid {
                id: bottomGrid
                width: parent.width
                columns: root.twoColumns ? 2 : 1
                columnSpacing: 56
                rowSpacing: 40
                readonly property real cellWidth: root.twoColumns ? (width - columnSpacing) / 2 : width

                ExpandedSection {
                    objectName: "landing-testimonials"
                    width: bottomGrid.cellWidth
                    title: texts.testimonialsTitle

                    Column {
                        width: parent.width
                        spacing: 12

                        Repeater {
                            // The first two testimonials, without avatars.
                            model: texts.testimonials
                            delegate: VoiceCard {
                                required property int index
                                visible: index < 2
                                width: bottomGrid.cellWidth
                                verifiedLine: texts.verifiedLine
                                showAvatar: false
                                quoteLines: 3
                            }
                        }
                    }
                }
                StatisticsRow {
                    objectName: "landing-statistics"
                    width: bottomGrid.cellWidth
                    statistics: texts.statistics
                    topPadding: root.twoColumns ? 48 : 0
                }
            }
        }
    }
}
