pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// Shows the notification manager's toasts and top cards over every page and every dialog. It
// lies over the window (its size is the window's); what it shows hangs in two popups at the top
// of the window's popup layer, where the dialogs are drawn too, so that no dialog covers a
// message. The popups are open only while they show something, take no focus and have no area of
// their own: their content hangs outside them, so a tap on a toast reaches what lies beneath it,
// and a tap on a card reaches the card even while a modal dialog is open. To a screen reader each
// toast and card is a notification, which a reader announces as it shows, once; each popup is a
// group named for what it holds ("提示：" and the toasts' messages, "通知"), never a dialog, and
// no notification itself: a reader would announce it as well, after the toast or card it holds.
Item {
    id: root

    required property FlashNotificationManager manager

    // Over everything else in the popup layer; the cards over the toasts.
    readonly property real layerZ: 1000000

    // Toasts: centred, with 30 % of the free height above them.
    T.Popup {
        id: toastLayer
        objectName: "toast-layer"
        // A group to screen readers, not a dialog; each toast in it is announced as it comes.
        readonly property int accessibleRole: Accessible.Grouping
        // Named with the messages it shows.
        property string messages
        readonly property PopupReading reading: PopupReading {
            popup: toastLayer
            title: toastLayer.messages !== "" ? L.t("提示：", "Notice: ") + toastLayer.messages : L.t("提示", "Notice")
        }
        function readMessages(): void {
            const shown = []
            for (let i = 0; i < toastRepeater.count; ++i) {
                const toast = toastRepeater.itemAt(i)
                if (toast)
                    shown.push(toast.text)
            }
            toastLayer.messages = shown.join(L.t("；", "; "))
        }
        parent: T.Overlay.overlay
        visible: toastRepeater.count > 0
        modal: false
        dim: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        z: root.layerZ
        x: 0
        y: 0
        width: 0
        height: 0
        padding: 0

        contentItem: Item {
            Column {
                id: toasts
                objectName: "toast-column"
                x: (root.width - width) / 2
                y: Math.max(0, (root.height - height) * 0.3)
                spacing: 8
                width: Math.min(root.width - 48, 520)

                Repeater {
                    id: toastRepeater
                    model: root.manager.toasts
                    onItemAdded: toastLayer.readMessages()
                    onItemRemoved: toastLayer.readMessages()

                    delegate: Rectangle {
                        id: toast
                        required property string text
                        required property bool error

                        objectName: "toast"
                        // Floats over the page a moment: its text is over the page's on purpose.
                        readonly property bool overlaysPage: true
                        Accessible.role: Accessible.Notification
                        Accessible.name: toast.text
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(label.implicitWidth + 40, toasts.width)
                        height: label.implicitHeight + 20
                        radius: 10
                        color: AppTheme.white
                        border.width: 1
                        // An error toast's edge in a tint of its text's red.
                        border.color: toast.error ? "#66F44336" : AppTheme.border

                        // Its shadow: the toast floats over the page, and reads so also where it
                        // lies on a page as white as itself (a card, a logo it covers a moment).
                        Rectangle {
                            z: -1
                            anchors.fill: parent
                            anchors.topMargin: 4
                            anchors.bottomMargin: -4
                            radius: toast.radius
                            color: "#1A000000"
                        }
                        Repeater {
                            model: 3
                            delegate: Rectangle {
                                required property int index
                                z: -2
                                x: -(index + 2)
                                y: 2 - index
                                width: toast.width + 2 * (index + 2)
                                height: toast.height + 2 * (index + 2)
                                radius: toast.radius + index + 2
                                color: "transparent"
                                border.width: 1
                                border.color: Qt.rgba(0, 0, 0, 0.06 - index * 0.018)
                            }
                        }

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
        }
    }

    // Top cards: the current one, and a replaced one while it leaves.
    T.Popup {
        id: cardLayer
        objectName: "top-notification-layer"
        readonly property int accessibleRole: Accessible.Grouping
        readonly property PopupReading reading: PopupReading {
            popup: cardLayer
            title: L.t("通知", "Notification")
        }
        parent: T.Overlay.overlay
        visible: cardRepeater.count > 0
        modal: false
        dim: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        z: root.layerZ + 1
        x: 0
        y: 0
        width: 0
        height: 0
        padding: 0

        contentItem: Item {
            Repeater {
                id: cardRepeater
                model: root.manager.cards

                delegate: TopNotificationCard {
                    id: cardView

                    readonly property real restY: 12
                    required property int index

                    width: Math.min(440, root.width - 24)
                    x: (root.width - width) / 2
                    y: restY - 16
                    opacity: 0
                    z: index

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
    }

}
