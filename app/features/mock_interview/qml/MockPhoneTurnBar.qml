pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// The phone answer layout's bottom bar: the turn's icon and text, the volume bars while the
// candidate speaks, and the transcript button. The bars follow the microphone level alone.
Rectangle {
    id: root

    required property MockSessionView session

    readonly property real level: root.session.inputLevel ? root.session.inputLevel.value : 0
    readonly property bool listening: root.session.turn === MockSessionView.Listening

    signal transcriptRequested()

    objectName: "mock-phone-turn-bar"
    implicitHeight: 64
    color: root.session.turn === MockSessionView.YourTurn ? "#FCF1EA" : AppTheme.white
    Behavior on color { ColorAnimation { duration: 200 } }

    Rectangle { width: parent.width; height: 1; color: AppTheme.border }

    MockTurnIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 38
        turn: root.session.turn
    }
    Text {
        objectName: "mock-turn-text"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: bars.visible ? bars.left : transcript.left
        anchors.rightMargin: 12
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
    Row {
        id: bars
        objectName: "mock-volume-bars"
        visible: root.listening
        anchors.right: transcript.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Repeater {
            model: [8, 18, 12, 22, 10]
            delegate: Rectangle {
                required property real modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                radius: 1.5
                height: MockLevels.barHeight(modelData, root.level)
                color: "#1F8A4C"
                Behavior on height { NumberAnimation { duration: 90 } }
            }
        }
    }
    AppIconButton {
        id: transcript
        objectName: "mock-interview-open-transcript"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        iconName: "chat_bubble"
        iconColor: AppTheme.ink
        toolTip: "对话记录"
        onClicked: root.transcriptRequested()
    }
}
