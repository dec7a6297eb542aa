pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth

// The dial code beside a phone field with a drop-down arrow.
//
// Access: AbstractButton, a button to screen readers named by the dial code it shows (what it
// does is its description); Tab reaches it, Space or Enter presses it, with the accent focus ring.
T.AbstractButton {
    id: root

    property string dialCode: "+86"

    objectName: "country-code-button"
    text: root.dialCode
    Accessible.name: root.dialCode
    focusPolicy: Qt.TabFocus
    padding: 0
    // Label, a small gap, the arrow.
    implicitWidth: Math.max(76, label.x + label.implicitWidth + 4 + arrow.width + arrow.anchors.rightMargin)
    implicitHeight: 44
    Accessible.description: L.t("选择国家/地区", "Select country/region")

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 10
        color: AppTheme.pageBackground
        border.width: 1
        border.color: AppTheme.border

        FocusRing {
            control: root
            controlRadius: 10
            shown: root.visualFocus
        }
    }

    contentItem: Item {}

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        text: root.dialCode
    Accessible.name: root.dialCode
        font: AppTheme.fixedFont(15, 500)
        color: AppTheme.ink
        Accessible.ignored: true
    }
    AppIcon {
        id: arrow
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 8
        name: "expand_more"
        size: 16
        color: AppTheme.secondaryText
    }
}
