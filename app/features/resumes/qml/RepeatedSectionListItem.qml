pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One entry in the list of the list-and-detail dialog: the title in bold (at most 2 lines) and the
// subtitle in small type (1 line, only when not empty). The selected entry is filled dark.
T.AbstractButton {
    id: root

    property string title
    property string subtitle
    property bool selected: false

    implicitHeight: texts.implicitHeight + 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    checkable: false
    Accessible.name: root.subtitle !== "" ? root.title + ", " + root.subtitle : root.title
    Accessible.description: root.selected ? L.t("已选中", "Selected") : ""

    background: Rectangle {
        radius: 10
        color: root.selected ? AppTheme.ink : (root.hovered ? AppTheme.pageBackground : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.accent
        Behavior on color {
            ColorAnimation { duration: AppTheme.reducedMotion ? 0 : 200 }
        }
    }
    contentItem: Item {
        Column {
            id: texts
            x: 12
            y: 10
            width: root.width - 24
            spacing: 2

            Text {
                objectName: "repeated-section-entry-title"
                width: parent.width
                text: root.title
                font: AppTheme.fixedFont(14, 700)
                color: root.selected ? AppTheme.white : AppTheme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "repeated-section-entry-subtitle"
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                font: AppTheme.fixedFont(12)
                color: root.selected ? AppTheme.white : AppTheme.secondaryText
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
