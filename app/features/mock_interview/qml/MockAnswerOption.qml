pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One option of the reference-answer choice: a title, a line under it, and a radio mark.
T.RadioButton {
    id: root

    property string title
    property string note

    // The choice lives in the screen state: a tap asks it (onClicked) instead of toggling here.
    checkable: false
    autoExclusive: false
    focusPolicy: Qt.StrongFocus
    Accessible.checkable: true
    Accessible.checked: root.checked
    implicitHeight: column.implicitHeight + 24
    Accessible.name: root.title + "，" + root.note
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: root.checked ? "#FCF1EA" : AppTheme.white
        border.width: root.checked ? 2 : 1
        border.color: root.checked ? AppTheme.accent : AppTheme.border
        FocusRing { control: root; shown: root.visualFocus }
    }
    indicator: Rectangle {
        x: root.width - width - 14
        y: 14
        width: 18
        height: 18
        radius: 9
        border.width: 2
        border.color: root.checked ? AppTheme.accent : AppTheme.strongBorder
        color: AppTheme.white
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            visible: root.checked
            color: AppTheme.accent
        }
    }
    contentItem: Item {
        Column {
            id: column
            x: 14
            y: 12
            width: root.width - 28 - 24
            spacing: 4
            Text {
                width: parent.width
                text: root.title
                font.family: AppTheme.titleSmall.family
                font.pixelSize: AppTheme.titleSmall.pixelSize
                font.weight: Font.DemiBold
                color: AppTheme.ink
            }
            Text {
                width: parent.width
                text: root.note
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
        }
    }
}
