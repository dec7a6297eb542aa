pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One tier of the setup: a radio with the tier's name and description, and its cost above its
// expected duration (under the description when the row is narrower than 500, else at its right
// end). A tap anywhere on the row chooses it.
T.RadioButton {
    id: root

    required property string displayTier
    required property string name
    required property string description
    required property string cost
    required property string duration
    required property bool free
    required property string accessibleName
    readonly property bool narrow: root.width < 500

    signal chosen(string displayTier)

    objectName: "resume-analysis-tier-" + root.displayTier
    focusPolicy: Qt.TabFocus
    implicitHeight: Math.max(80, body.implicitHeight + 28)
    padding: 0
    Accessible.name: root.accessibleName
    onClicked: root.chosen(root.displayTier)

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        color: root.checked ? "#FAEFEB" : "transparent"
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }
    indicator: Rectangle {
        x: 16
        y: 16 + (nameText.implicitHeight - 20) / 2
        width: 20
        height: 20
        radius: 10
        border.width: 2
        border.color: root.checked ? AppTheme.accent : AppTheme.strongBorder
        color: AppTheme.white
        Rectangle {
            anchors.centerIn: parent
            visible: root.checked
            width: 10
            height: 10
            radius: 5
            color: AppTheme.accent
        }
    }
    contentItem: Item {
        Item {
            id: body
            x: 48
            y: 14
            width: root.width - 64
            implicitHeight: root.narrow ? texts.implicitHeight + 6 + costColumn.implicitHeight : Math.max(texts.implicitHeight, costColumn.implicitHeight)
            height: implicitHeight
            Column {
                id: texts
                width: root.narrow ? body.width : body.width - costColumn.width - 16
                spacing: 4
                Text {
                    id: nameText
                    width: parent.width
                    text: root.name
                    font: AppTheme.titleSmall
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: root.description
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            Column {
                id: costColumn
                x: root.narrow ? 0 : body.width - width
                y: root.narrow ? texts.implicitHeight + 6 : 0
                spacing: 2
                Text {
                    objectName: "resume-analysis-tier-cost"
                    anchors.right: root.narrow ? undefined : parent.right
                    text: root.cost
                    font: AppTheme.labelLarge
                    color: root.free ? "#0A6E3A" : AppTheme.ink
                }
                Text {
                    anchors.right: root.narrow ? undefined : parent.right
                    text: root.duration
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                }
            }
        }
    }
}
