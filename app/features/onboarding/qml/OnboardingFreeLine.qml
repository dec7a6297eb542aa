pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Onboarding

// "lead highlight rest" as one sentence after a gift icon: one start-aligned line when it fits
// the width left beside the icon, else `rest` on a second line and both lines centred.
Item {
    id: root

    property string lead
    property string highlight
    property string rest

    readonly property bool oneLine: measure.implicitWidth <= root.width - 24
    readonly property color highlightColor: OnboardingKit.action

    // The icon, its gap and the sentence on one line.
    implicitWidth: 24 + measure.implicitWidth
    implicitHeight: Math.max(18, sentence.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.lead + root.highlight + root.rest

    // The sentence on one line, as it would be drawn.
    Text {
        id: measure
        visible: false
        textFormat: Text.StyledText
        text: root.escaped(root.lead) + "<b>" + root.escaped(root.highlight) + "</b>" + root.escaped(root.rest)
        font: sentence.font
        Accessible.ignored: true
    }
    // The two lines' widths, for the block the icon sits beside when it wraps.
    Text {
        id: firstLine
        visible: false
        textFormat: Text.StyledText
        text: root.escaped(root.lead) + "<b>" + root.escaped(root.highlight) + "</b>"
        font: sentence.font
        Accessible.ignored: true
    }
    Text {
        id: secondLine
        visible: false
        text: root.rest
        font: sentence.font
        Accessible.ignored: true
    }

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        AppIcon {
            name: "gift_card"
            size: 18
            color: OnboardingKit.action
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Text {
            id: sentence
            objectName: "onboarding-free-line-text"
            width: Math.min(root.oneLine ? measure.implicitWidth : Math.max(firstLine.implicitWidth, secondLine.implicitWidth),
                            Math.max(0, root.width - 24))
            textFormat: Text.StyledText
            text: root.escaped(root.lead) + "<b><font color=\"" + root.highlightColor + "\">" + root.escaped(root.highlight)
                  + "</font></b>" + (root.oneLine ? "" : "<br>") + root.escaped(root.rest)
            color: OnboardingKit.ink
            font.family: AppTheme.sansFamily
            font.pixelSize: 15 * AppTheme.fontScale
            horizontalAlignment: root.oneLine ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
