pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// "先试一下声音": the interviewer's side (the computer's playback) and the user's microphone, each
// with a scrolling level meter. Closing it answers `dismissed`, "跳过检测" `skipped`, the start
// button `start`.
AdaptiveAppDialog {
    id: root

    required property HomeScreenState screenState
    property bool forStart: true
    readonly property CopilotViewModel copilot: root.screenState.copilot
    property bool answered: false

    objectName: "sound-check-dialog"
    title: "先试一下声音"
    icon: "mic"
    maxWidth: 520

    function answer(outcome: int) {
        if (root.answered)
            return
        root.answered = true
        root.screenState.answerSoundCheck(outcome)
        root.close()
    }

    onOpened: root.answered = false
    onClosed: root.answer(2)

    actions: [
        AppButton {
            objectName: "sound-check-skip"
            visible: root.forStart
            compact: true
            variant: AppButton.Variant.Text
            label: "跳过检测"
            onClicked: root.answer(1)
        },
        AppButton {
            objectName: "sound-check-start"
            compact: true
            label: root.forStart ? "声音正常，开始面试" : "声音正常"
            onClicked: root.answer(0)
        }
    ]

    Column {
        width: parent.width
        spacing: 14

        Text {
            width: parent.width
            text: root.screenState.controller.mode === 0
                  ? "在会议软件里放一段声音，再对着麦克风说句话。两条都有波动，就说明面试官和你的声音都能听到。"
                  : "对着麦克风说句话，再让另一台设备外放一段声音。条有波动，就说明听得到。"
            font.pixelSize: 14
            lineHeight: 1.5
            color: "#46403A"
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.screenState.controller.mode === 0 ? [0, 1] : [1]
            delegate: Column {
                id: source
                required property int modelData
                readonly property bool system: modelData === 0
                readonly property bool detected: system ? root.copilot.nativeSystemAudioDetected : root.copilot.nativeMicrophoneAudioDetected
                width: parent.width
                spacing: 6
                Row {
                    spacing: 8
                    AppIcon { name: source.system ? "desktop" : "mic"; size: 16; color: "#17120E" }
                    Text {
                        text: source.system ? "面试官（电脑声音）" : "你（麦克风）"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "#17120E"
                    }
                    Text {
                        text: source.detected ? "听到了" : "还没听到"
                        font.pixelSize: 13
                        color: source.detected ? "#0A6E3A" : "#6B645D"
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 40
                    radius: 8
                    color: "#FBF9F6"
                    border.color: "#ECE7E1"
                    LevelMeterItem {
                        objectName: source.system ? "level-system" : "level-microphone"
                        anchors.fill: parent
                        anchors.margins: 6
                        active: root.opened
                        level: source.system ? root.copilot.nativeSystemAudioLevel : root.copilot.nativeMicrophoneAudioLevel
                        color: source.detected ? "#0A6E3A" : "#D97757"
                    }
                }
            }
        }
        Text {
            visible: root.copilot.nativeAudioCheckError !== ""
            width: parent.width
            text: root.copilot.nativeAudioCheckError
            font.pixelSize: 13
            color: "#B91C1C"
            wrapMode: Text.Wrap
        }
    }
}
