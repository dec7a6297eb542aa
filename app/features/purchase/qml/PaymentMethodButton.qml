pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One payment channel of the payment panel: its logo and label; the channel on show has an accent
// border and background and a check mark.
T.AbstractButton {
    id: root

    required property string label
    required property url logo
    required property bool selected

    focusPolicy: Qt.StrongFocus
    implicitHeight: 52
    implicitWidth: row.implicitWidth + 32
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.checkable: true
    // Both checks (see ChoiceRow): the control's own and the accessible one.
    checkable: false
    checked: root.selected
    Accessible.checked: root.selected

    background: Rectangle {
        radius: 12
        color: root.selected ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.08) : AppTheme.white
        border.width: root.selected || root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? AppTheme.ink : (root.selected ? AppTheme.accent : AppTheme.border)
    }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 8)
            spacing: 8

            Image {
                source: root.logo
                sourceSize: Qt.size(22, 22)
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.label
                color: AppTheme.ink
                font: AppTheme.fixedFont(15, 500)
                elide: Text.ElideRight
                width: Math.min(implicitWidth, row.parent.width - 8 - 30 - (check.visible ? 26 : 0))
                anchors.verticalCenter: parent.verticalCenter
            }
            AppIcon {
                id: check
                name: "check"
                visible: root.selected
                color: AppTheme.accent
                size: 18
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
