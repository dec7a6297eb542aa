pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The evidence of a topic in the card layout: a header button with a chevron and the count line
// that opens and closes the quotes (closed at first).
Column {
    id: root

    property string toggleKey
    property var evidence: []
    property bool expanded: false

    spacing: 8
    clip: true

    T.AbstractButton {
        id: header
        objectName: root.toggleKey
        width: root.width
        implicitHeight: 32
        focusPolicy: Qt.TabFocus
        Accessible.name: countLine.text
        Accessible.expandable: true
        Accessible.expanded: root.expanded
        onClicked: root.expanded = !root.expanded
        Keys.onReturnPressed: root.expanded = !root.expanded
        Keys.onEnterPressed: root.expanded = !root.expanded
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        background: FocusRing {
            control: header
            shown: header.visualFocus
        }
        contentItem: Row {
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 16
                color: AppTheme.secondaryText
                rotation: root.expanded ? 90 : 0
                Behavior on rotation {
                    NumberAnimation {
                        duration: AppTheme.reducedMotion ? 0 : 120
                    }
                }
            }
            Text {
                id: countLine
                anchors.verticalCenter: parent.verticalCenter
                text: ResumeAnalysisText.evidenceCountLine(L.zh, root.evidence.length)
                font: AppTheme.labelMedium
                color: AppTheme.secondaryText
            }
        }
    }
    Repeater {
        model: root.expanded ? root.evidence : []
        delegate: ResumeAnalysisEvidenceQuote {
            required property var modelData
            width: root.width
            source: modelData.source
            quote: modelData.quote
        }
    }
}
