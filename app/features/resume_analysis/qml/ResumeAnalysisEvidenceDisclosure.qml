pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The evidence of a topic in the card layout: a header button with a chevron and the count line
// that opens and closes the quotes (closed at first).
Column {
    id: root

    property string toggleKey
    property var evidence: []
    // Open state, held by the header's checked state (closed at first).
    readonly property bool expanded: header.checked

    spacing: 8

    T.AbstractButton {
        id: header
        objectName: root.toggleKey
        width: root.width
        implicitHeight: 32
        focusPolicy: Qt.TabFocus
        // A toggle button for screen readers: checked while open.
        checkable: true
        Accessible.name: countLine.text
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
    Item {
        width: root.width
        height: root.expanded ? quotes.implicitHeight : 0
        visible: height > 0
        clip: true
        Behavior on height {
            NumberAnimation {
                duration: AppTheme.reducedMotion ? 0 : 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
            }
        }
        Column {
            id: quotes
            width: parent.width
            spacing: 8
            Repeater {
                model: root.evidence
                delegate: ResumeAnalysisEvidenceQuote {
                    required property var modelData
                    width: quotes.width
                    source: modelData.source
                    quote: modelData.quote
                }
            }
        }
    }
}
