pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One entry of a repeated section in the expanded resume view: the title in bold ("-" when empty)
// and the subtitle on the left, the duration and location chips on the right, the description
// below, and a divider when another entry follows.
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
        width: parent.width
        height: Math.max(texts.implicitHeight, chips.visible ? chips.implicitHeight : 0)

        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: chips.visible ? chips.left : parent.right
            anchors.rightMargin: chips.visible ? 12 : 0
            spacing: 4

            Text {
                objectName: "expanded-item-title"
                width: parent.width
                text: root.title !== "" ? root.title : "-"
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(15, 700)
                color: AppTheme.ink
            }
            Text {
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(14)
                color: AppTheme.secondaryText
            }
        }
        Flow {
            id: chips
            objectName: "expanded-item-chips"
            visible: root.duration !== "" || root.location !== ""
            anchors.right: parent.right
            anchors.top: parent.top
            width: Math.min(parent.width * 0.5, 300)
            layoutDirection: Qt.RightToLeft
            spacing: 6

            ResumeMetaChip {
                objectName: "expanded-item-location"
                visible: root.location !== ""
                icon: "location"
                text: root.location
            }
            ResumeMetaChip {
                objectName: "expanded-item-duration"
                visible: root.duration !== ""
                icon: "calendar"
                text: root.duration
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
