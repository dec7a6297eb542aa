pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.MockInterview

// The turn's icon: the speaker while the interviewer asks, the microphone on a filled accent
// circle when it is the candidate's turn, a green microphone while listening, a spinner otherwise.
Rectangle {
    id: root

    property int turn: MockSessionView.Connecting
    property real size: 36
    // The microphone's colour while listening (amber during wrap-up on the stage).
    property color listeningColor: "#1F8A4C"

    readonly property bool speaker: root.turn === MockSessionView.Asking || root.turn === MockSessionView.FollowingUp
    readonly property bool yourTurn: root.turn === MockSessionView.YourTurn
    readonly property bool listening: root.turn === MockSessionView.Listening

    width: root.size
    height: root.size
    radius: root.size / 2
    color: root.yourTurn ? AppTheme.accent : root.speaker ? "#FCF1EA" : root.listening ? "#E7F5EC" : "#EFECE8"
    Behavior on color { ColorAnimation { duration: 200 } }

    AppIcon {
        anchors.centerIn: parent
        visible: root.speaker || root.yourTurn || root.listening
        name: root.speaker ? "volume_up" : "mic"
        size: root.size * 0.5
        color: root.yourTurn ? AppTheme.white : root.speaker ? AppTheme.accent : root.listeningColor
    }
    Spinner {
        anchors.centerIn: parent
        visible: !(root.speaker || root.yourTurn || root.listening)
        size: root.size * 0.6 * 0.5
        color: AppTheme.secondaryText
    }
}
