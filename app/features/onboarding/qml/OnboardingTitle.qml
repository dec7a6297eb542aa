pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Onboarding

// An onboarding page's title: a serif lead line, then a larger bold line with marked words.
// Screen readers read it as one header: the lead and the second line's texts without separator.
Column {
    id: root

    property string lead
    // The second line's parts: [{text, marked}].
    property var parts: []
    // The second line's font size; the lead keeps 24 : 54 to it.
    property real size: 32

    spacing: 2
    Accessible.role: Accessible.Heading
    Accessible.name: root.lead + secondLine.plainText

    Text {
        width: root.width
        text: root.lead
        wrapMode: Text.Wrap
        color: OnboardingKit.ink
        font.family: AppTheme.serifFamily
        font.pixelSize: 24 * root.size / 54 * AppTheme.fontScale
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.35
        Accessible.ignored: true
    }
    OnboardingMarkedText {
        id: secondLine
        width: root.width
        parts: root.parts
        color: OnboardingKit.ink
        font.family: AppTheme.serifFamily
        font.weight: Font.Bold
        font.pixelSize: root.size * AppTheme.fontScale
        lineHeight: 1.2
        marker: OnboardingKit.onPaper
        Accessible.ignored: true
    }
}
