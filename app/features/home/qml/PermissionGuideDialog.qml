pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// The microphone (and screen capture) permission guide of the start flow, in the platform's own
// words: "重新检查" answers `true`, closing it any other way `false`.
AdaptiveAppDialog {
    id: root

    required property HomeScreenState screenState
    property string message
    property bool answered: false

    objectName: "permission-guide"
    icon: "mic"
    maxWidth: 480
    onOpened: root.answered = false
    onClosed: {
        if (!root.answered) {
            root.answered = true
            root.screenState.answerPermissionGuide(false)
        }
    }
    actions: [
        AppButton {
            objectName: "permission-recheck"
            compact: true
            label: "重新检查"
            onClicked: {
                root.answered = true
                root.close()
                root.screenState.answerPermissionGuide(true)
            }
        }
    ]
    Text {
        width: parent.width
        text: root.message
        font.pixelSize: 14
        lineHeight: 1.5
        color: "#46403A"
        wrapMode: Text.Wrap
    }
}
