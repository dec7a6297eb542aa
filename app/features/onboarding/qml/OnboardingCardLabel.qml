import QtQuick
import Velmotin.Core
import Velmotin.Onboarding

// A small heading inside a dark card.
Text {
    color: Qt.rgba(OnboardingKit.paper.r, OnboardingKit.paper.g, OnboardingKit.paper.b, 0.55)
    font.family: AppTheme.sansFamily
    font.pixelSize: 13 * AppTheme.fontScale
    font.letterSpacing: 0.5
    wrapMode: Text.Wrap
}
