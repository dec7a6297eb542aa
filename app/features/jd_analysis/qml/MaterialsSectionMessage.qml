pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One line of a materials section in place of its rows: a small spinner while busy, the text, and
// a text button when both an action label and an action are given. Chinese in both languages.
Item {
    id: root

    property bool busy: false
    property string text
    property string actionLabel
    property bool hasAction: false

    signal action()

    implicitHeight: Math.max(48, line.implicitHeight + 16)

    Spinner {
        id: spinner
        objectName: "materials-section-message-spinner"
        visible: root.busy
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        size: 14
        color: AppTheme.accent
    }
    Text {
        id: line
        objectName: "materials-section-message-text"
        anchors.left: root.busy ? spinner.right : parent.left
        anchors.leftMargin: root.busy ? 10 : 0
        anchors.right: button.visible ? button.left : parent.right
        anchors.rightMargin: button.visible ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: AppTheme.secondaryText
        font: AppTheme.fixedFont(14)
        wrapMode: Text.Wrap
    }
    TextLink {
        id: button
        objectName: "materials-section-message-action"
        visible: root.hasAction && root.actionLabel !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.actionLabel
        onClicked: root.action()
    }
}
