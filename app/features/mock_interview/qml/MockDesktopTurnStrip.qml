pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// The header strip of the desktop answer card: the turn's icon and text, and the level bar while
// the candidate may speak.
Item {
    id: root

    required property MockSessionView session

    readonly property real level: root.session.inputLevel ? root.session.inputLevel.value : 0
    readonly property bool showsLevel: root.session.turn === MockSessionView.YourTurn || root.session.turn === MockSessionView.Listening

    objectName: "mock-desktop-turn-strip"
    implicitHeight: 56

    MockTurnIcon {
        id: icon
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        size: 36
        turn: root.session.turn
    }
    Text {
        objectName: "mock-turn-text"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: track.visible ? track.left : parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: root.session.turnText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: AppTheme.bodyLarge.family
        font.pixelSize: AppTheme.bodyLarge.pixelSize
        font.weight: Font.DemiBold
        color: AppTheme.ink
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Rectangle {
        id: track
        objectName: "mock-level-bar"
        visible: root.showsLevel
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 88
        height: 6
        radius: 3
        color: "#EFECE8"
        Rectangle {
            objectName: "mock-level-fill"
            height: parent.height
            radius: 3
            width: parent.width * MockLevels.fraction(root.level)
            color: "#1F8A4C"
            Behavior on width { NumberAnimation { duration: 90 } }
        }
    }
}
