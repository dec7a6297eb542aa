pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One of the questions most likely to come first: its number and text; a tap opens its topic.
T.AbstractButton {
    id: root

    property int number: 1
    property bool showDivider: false

    signal open()

    focusPolicy: Qt.TabFocus
    implicitHeight: label.implicitHeight + 24
    padding: 0
    Accessible.name: root.text
    onClicked: root.open()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    background: Item {
        Rectangle {
            visible: root.showDivider
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }
    contentItem: Item {
        Text {
            id: numberText
            y: 12
            text: root.number
            font: AppTheme.titleSmall
            color: AppTheme.accent
        }
        Text {
            id: label
            x: 28
            y: 12
            width: root.width - 52
            text: root.text
            font: AppTheme.bodyLarge
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        AppIcon {
            anchors.right: parent.right
            y: 14
            name: "chevron_right"
            size: 16
            color: AppTheme.mutedText
        }
    }
}
