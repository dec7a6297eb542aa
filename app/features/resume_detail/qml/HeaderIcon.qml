pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// A 40 × 40 framed icon button of the detail's header (white, thin border, rounded corners),
// named for screen readers by `accessibleName` and with a tooltip.
T.AbstractButton {
    id: root

    property string iconName
    property string accessibleName
    property string toolTip

    Accessible.name: root.accessibleName
    focusPolicy: Qt.TabFocus
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    opacity: enabled ? 1 : 0.45

    AppToolTip {
        visible: root.toolTip !== "" && root.hovered
        text: root.toolTip
        delay: 500
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 10
        color: root.down ? Qt.darker(AppTheme.white, 1.06) : AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 20
            color: AppTheme.ink
        }
    }
}
