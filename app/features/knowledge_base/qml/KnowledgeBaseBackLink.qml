pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A left-aligned line of a chevron pointing left and the label, tappable. A screen reader reads it
// as going back to the label's page ("返回资料"), not as the sidebar's entry of that page.
T.AbstractButton {
    id: root

    property string label

    text: root.label
    Accessible.name: "返回" + root.label
    padding: 0
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(24, row.implicitHeight)

    background: FocusRing { control: root; shown: root.visualFocus }
    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppIcon { name: "arrow_back"; size: 16; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: root.label
                font: AppTheme.fixedFont(14)
                color: root.hovered ? AppTheme.ink : AppTheme.secondaryText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
