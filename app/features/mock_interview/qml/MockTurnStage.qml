pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// The large centre of the layouts without answers: a ring and badge for the turn, its title (or
// "请准备收尾" after fifty seconds of answering) and how long the candidate has answered.
Item {
    id: root

    required property MockSessionView session
    property bool compact: false

    readonly property real level: root.session.inputLevel ? root.session.inputLevel.value : 0
    readonly property int turn: root.session.turn
    readonly property bool listening: root.turn === MockSessionView.Listening
    readonly property bool wrapUp: root.session.wrapUp
    readonly property color amber: "#B7791F"

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 20

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.compact ? 168 : 184
            height: width
            Behavior on width { NumberAnimation { duration: 200 } }

            Rectangle {
                objectName: "mock-turn-stage-ring"
                anchors.centerIn: parent
                width: parent.width
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: root.listening ? (root.wrapUp ? root.amber : "#1F8A4C")
                              : root.turn === MockSessionView.YourTurn || root.turn === MockSessionView.Asking
                                || root.turn === MockSessionView.FollowingUp ? AppTheme.accent : AppTheme.border
                opacity: 0.5
                scale: root.listening ? 1 + 0.1 * MockLevels.fraction(root.level) : 1
                Behavior on scale { NumberAnimation { duration: 90 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }
            }
            MockTurnIcon {
                anchors.centerIn: parent
                size: root.compact ? 112 : 120
                turn: root.turn
                listeningColor: root.wrapUp ? root.amber : "#1F8A4C"
            }
        }
        Text {
            objectName: "mock-turn-stage-title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.session.stageTitle
            font.family: AppTheme.titleLarge.family
            font.pixelSize: root.compact ? 22 : 26
            font.weight: Font.DemiBold
            color: root.wrapUp ? root.amber : AppTheme.ink
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Text {
            objectName: "mock-turn-stage-answered"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.session.answeredText.length > 0
            text: "已答 " + root.session.answeredText
            font: AppTheme.bodyLarge
            color: root.wrapUp ? root.amber : AppTheme.secondaryText
        }
    }
}
