pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One entry of a repeated section in the expanded resume view: the title in bold ("-" when empty)
// and the subtitle on the left, the duration and location chips on the right, the description
// below, and a divider when another entry follows. Its texts are paragraphs of the resume to screen
// readers, not labels: Orca announces a dialog by the labels in it of three words or more
// (a Chinese one is one word), which would leave the companies, titles and schools out of the
// resume's drawer; without labels it reads the drawer's description, which holds them all.
Column {
    id: root

    property string title
    property string subtitle
    property string duration
    property string location
    property string description
    property bool divider: false

    spacing: 8

    Item {
        id: head
        // Narrow: the chips go below the texts instead of beside them.
        readonly property bool narrow: width < 480
        width: parent.width
        height: head.narrow ? texts.implicitHeight + (chips.visible ? 6 + chips.implicitHeight : 0)
                            : Math.max(texts.implicitHeight, chips.visible ? chips.implicitHeight : 0)

        Column {
            id: texts
            width: head.narrow || !chips.visible ? parent.width : parent.width - chips.width - 12
            spacing: 4

            Text {
                objectName: "expanded-item-title"
                width: parent.width
                text: root.title !== "" ? root.title : "-"
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(15, 700)
                color: AppTheme.ink
                Accessible.role: Accessible.Paragraph
                Accessible.name: text
            }
            Text {
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(14)
                color: AppTheme.secondaryText
                Accessible.role: Accessible.Paragraph
                Accessible.name: text
            }
        }
        Flow {
            id: chips
            objectName: "expanded-item-chips"
            visible: root.duration !== "" || root.location !== ""
            x: head.narrow ? 0 : parent.width - width
            y: head.narrow ? texts.implicitHeight + 6 : 0
            width: head.narrow ? parent.width : Math.min(parent.width * 0.5, 300)
            layoutDirection: head.narrow ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 6

            ResumeMetaChip {
                objectName: "expanded-item-location"
                visible: root.location !== ""
                icon: "location"
                text: root.location
                maxWidth: Math.min(260, chips.width)
            }
            ResumeMetaChip {
                objectName: "expanded-item-duration"
                visible: root.duration !== ""
                icon: "calendar"
                text: root.duration
                maxWidth: Math.min(260, chips.width)
            }
        }
    }
    Text {
        visible: root.description !== ""
        width: parent.width
        text: root.description
        wrapMode: Text.Wrap
        font: AppTheme.fixedFont(14)
        color: AppTheme.ink
        lineHeight: 1.3
        Accessible.role: Accessible.Paragraph
        Accessible.name: text
    }
    Item {
        visible: root.divider
        width: parent.width
        height: 17
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: AppTheme.border
        }
    }
}
