pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One entry of a repeated section in the compact resume view. Experience and education: the title
// with the duration in a pill at its right, then the position (or degree) followed by a location
// pill, then a divider and the description. Projects: the title and duration, the role in a
// bordered tag, the location as a plain line, and the description without a divider.
ResumeTapCard {
    id: root

    property string title
    property string duration
    // Position, degree programme or role.
    property string secondary
    property string location
    property string description
    property bool project: false

    accessibleDescription: [root.title, root.duration, root.secondary, root.location, root.description]
                               .filter(part => part !== "").join("\n")

    Column {
        width: parent.width
        spacing: 8

        Item {
            width: parent.width
            implicitHeight: Math.max(titleText.implicitHeight, durationPill.implicitHeight)
            height: implicitHeight

            Text {
                id: titleText
                anchors.left: parent.left
                anchors.right: durationPill.left
                anchors.rightMargin: 8
                text: root.title
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(15, 700)
                color: AppTheme.ink
            }
            ResumePill {
                id: durationPill
                anchors.right: parent.right
                anchors.top: parent.top
                maxWidth: Math.max(80, parent.width * 0.45)
                text: root.duration
                icon: "calendar"
            }
        }

        // Experience and education: the position and the location pill on one line.
        Flow {
            visible: !root.project
            width: parent.width
            spacing: 8

            Text {
                width: Math.min(implicitWidth, parent.width)
                text: root.secondary
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(14)
                color: AppTheme.secondaryText
            }
            ResumePill {
                visible: root.location !== ""
                icon: "location"
                text: root.location
                maxWidth: parent.width
            }
        }

        // Projects: the role in a bordered tag, then the location as a plain line.
        ResumePill {
            visible: root.project && root.secondary !== ""
            bordered: true
            text: root.secondary
            maxWidth: parent.width
        }
        Text {
            visible: root.project && root.location !== ""
            width: parent.width
            text: root.location
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }

        Rectangle {
            visible: !root.project && root.description !== ""
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        Text {
            visible: root.description !== ""
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(14)
            color: AppTheme.ink
            lineHeight: 1.3
        }
    }
}
