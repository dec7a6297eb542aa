pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One top card: icon disc, title and message, and the action label when the card has a tap
// action. Its sizes are fixed; they do not follow the font scale.
//
// Access: a notification named by its title, its message the description, which says too how the
// keyboard reaches the action (F6: the card takes no focus by itself); the action is a button
// named by its label, whose press (Space, Enter, a screen reader's) acts as a tap on the card.
Item {
    id: root

    required property TopNotification card

    objectName: "top-notification-card"
    // Slides in over the top of the page a moment: its texts are over the page's on purpose.
    readonly property bool overlaysPage: true
    // Read out as one notification: the title, with the message as its description.
    Accessible.role: Accessible.Notification
    Accessible.name: root.card.title
    Accessible.description: {
        const message = root.card.message
        if (root.card.actionLabel === "")
            return message
        const hint = L.t("按 F6 转到「%1」。", "Press F6 to go to \"%1\".").arg(root.card.actionLabel)
        if (message === "")
            return hint
        // The message as a sentence of its own before the hint.
        return message + (/[。！？.!?]$/.test(message) ? L.t("", " ") : L.t("。", ". ")) + hint
    }
    implicitWidth: 440
    implicitHeight: body.implicitHeight + 24

    // Drop shadow.
    Rectangle {
        anchors.fill: frame
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: "#14000000"
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
    }

    Row {
        id: body
        x: 14
        y: 12
        width: root.width - 28
        spacing: 12

        Rectangle {
            objectName: "top-notification-disc"
            width: 28
            height: 28
            radius: 14
            color: root.card.discColor

            AppIcon {
                objectName: "top-notification-icon"
                anchors.centerIn: parent
                name: root.card.icon
                color: root.card.iconColor
                size: 16
            }
        }
        Column {
            width: body.width - 40 - (action.visible ? action.width + 12 : 0)
            spacing: 2

            Text {
                objectName: "top-notification-title"
                width: parent.width
                text: root.card.title
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
                wrapMode: Text.Wrap
                // Read as the card's name.
                Accessible.ignored: true
            }
            Text {
                objectName: "top-notification-message"
                width: parent.width
                visible: root.card.message !== ""
                text: root.card.message
                font: AppTheme.fixedFont(13, 400)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: root.card.actionLabel !== "" ? 4 : 1000
                elide: root.card.actionLabel !== "" ? Text.ElideRight : Text.ElideNone
                // Read in the card's description (a text of its own would be read besides it).
                Accessible.ignored: true
            }
        }
        T.AbstractButton {
            id: action
            objectName: "top-notification-action"
            visible: root.card.actionLabel !== ""
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: actionRow.implicitWidth
            implicitHeight: actionRow.implicitHeight
            padding: 0
            focusPolicy: Qt.TabFocus
            text: root.card.actionLabel
            Accessible.name: root.card.actionLabel
            onClicked: root.card.tap()
            // A reader on the action (by F6 or its own focus command) keeps the card.
            onActiveFocusChanged: root.card.setHeld(action.activeFocus)

            contentItem: Row {
                id: actionRow
                spacing: 2

                Text {
                    text: root.card.actionLabel
                    font: AppTheme.fixedFont(13, 600)
                    color: AppTheme.accent
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                AppIcon {
                    name: "chevron_right"
                    size: 14
                    color: AppTheme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Item {
                FocusRing {
                    control: action
                    controlRadius: 6
                    shown: action.visualFocus
                }
            }
        }
    }

    // The whole card reacts to a tap, its transparent parts included; a vertical swipe dismisses.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        drag.target: root
        drag.axis: Drag.YAxis
        property real pressY: 0
        onPressed: pressY = root.y
        onReleased: {
            if (Math.abs(root.y - pressY) > 24)
                root.card.dismiss()
            else
                root.y = pressY
        }
        onClicked: root.card.tap()
    }
}
