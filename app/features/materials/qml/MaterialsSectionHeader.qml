pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A materials section's header: the bold title with its count, the accent "+ action" at the far
// end, and the description below. Chinese in both languages.
Item {
    id: root

    property string title
    property string countText
    property string description
    property string actionLabel
    property string actionKey

    signal action()

    implicitHeight: titleLine.height + 4 + descriptionText.implicitHeight

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.verticalCenter: titleLine.verticalCenter
        text: root.title
        font: AppTheme.fixedFont(20, 700)
        color: AppTheme.ink
    }
    Text {
        anchors.left: titleText.right
        anchors.leftMargin: 8
        anchors.baseline: titleText.baseline
        visible: root.countText !== ""
        text: root.countText
        font: AppTheme.fixedFont(13, 400)
        color: AppTheme.secondaryText
    }
    Item {
        id: titleLine
        width: parent.width
        height: Math.max(36, titleText.implicitHeight)
    }
    T.AbstractButton {
        id: actionButton
        objectName: root.actionKey
        anchors.right: parent.right
        anchors.verticalCenter: titleLine.verticalCenter
        implicitWidth: actionRow.implicitWidth + 12
        implicitHeight: 36
        text: root.actionLabel
        Accessible.name: root.actionLabel
        focusPolicy: Qt.TabFocus
        onClicked: root.action()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: FocusRing { control: actionButton; shown: actionButton.visualFocus }
        contentItem: Item {}
        Row {
            id: actionRow
            anchors.centerIn: parent
            spacing: 4
            AppIcon { name: "add"; size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: root.actionLabel
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Text {
        id: descriptionText
        anchors.top: titleLine.bottom
        anchors.topMargin: 4
        width: parent.width
        text: root.description
        wrapMode: Text.Wrap
        font: AppTheme.fixedFont(13, 400)
        color: AppTheme.secondaryText
    }
}
