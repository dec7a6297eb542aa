pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Lies over the pages and shows the notification manager's toasts and top cards.
Item {
    id: root

    required property FlashNotificationManager manager

    // Toasts: centred, with 30 % of the free height above them.
    Column {
        id: toasts
        objectName: "toast-column"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (root.height - height) * 0.3)
        spacing: 8
        width: Math.min(root.width - 48, 520)

        Repeater {
            model: root.manager.toasts

            delegate: Rectangle {
                id: toast
                required property string text
                required property bool error

                objectName: "toast"
                // Floats over the page a moment: its text is over the page's on purpose.
                readonly property bool overlaysPage: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: toast.text
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(label.implicitWidth + 40, toasts.width)
                height: label.implicitHeight + 20
                radius: 10
                color: AppTheme.white
                border.width: 1
                border.color: AppTheme.border

                Text {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, toasts.width - 40)
                    text: toast.text
                    font: AppTheme.bodyMedium
                    color: toast.error ? "#FFF44336" : AppTheme.ink
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.ignored: true
                }

                opacity: 0
                Component.onCompleted: opacity = 1
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
        }
    }

    // Top cards: the current one, and a replaced one while it leaves.
    Repeater {
        model: root.manager.cards

        delegate: TopNotificationCard {
            id: cardView

            readonly property real restY: 12

            width: Math.min(440, root.width - 24)
            x: (root.width - width) / 2
            y: restY - 16
            opacity: 0
            z: index

            required property int index

            Component.onCompleted: {
                enter.start()
                card.markBuilt()
            }

            ParallelAnimation {
                id: enter
                NumberAnimation { target: cardView; property: "opacity"; to: 1; duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
                NumberAnimation { target: cardView; property: "y"; to: cardView.restY; duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
            }
            ParallelAnimation {
                running: cardView.card.leaving
                NumberAnimation { target: cardView; property: "opacity"; to: 0; duration: 120; easing.type: Easing.InQuad }
                NumberAnimation { target: cardView; property: "y"; to: cardView.restY - 16; duration: 120; easing.type: Easing.InQuad }
            }
        }
    }
}
