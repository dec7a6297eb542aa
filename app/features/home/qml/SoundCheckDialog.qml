pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// "先试一下声音" on the desktop: a card per source the home mode listens to (advanced: the
// computer's sound and the microphone; automatic: the microphone alone), each with a live meter of
// the level the copilot reports, what the mode asks of the user, and the check's error in red.
// During a start it answers `start` ("开始面试", once every source was heard) or `skipped`
// ("跳过检测"); opened from the settings, "完成" answers `skipped`. The close button (or Escape)
// answers `dismissed`. It answers once per opening.
ChecksDialog {
    id: root

    enum Outcome { Start, Skipped, Dismissed }

    required property CopilotViewModel copilot
    // The home mode: advanced listens to the interviewer through the computer's sound.
    property bool advanced: true
    property bool forStart: true
    property bool answered: false

    signal outcome(int value)

    function answer(value: int): void {
        if (root.answered)
            return
        root.answered = true
        root.outcome(value)
        root.close()
    }

    objectName: "sound-check-dialog"
    title: "先试一下声音"
    subtitle: root.advanced ? "第一次用高级模式，先确认两路声音都能听到。" : "第一次用自动模式，先确认这台电脑能听清面试官。"
    maxWidth: 640

    onOpened: root.answered = false
    // The close button and Escape close it without an answer.
    onClosed: root.answer(SoundCheckDialog.Outcome.Dismissed)

    actions: [
        AppButton {
            objectName: "sound-check-skip"
            visible: root.forStart
            compact: true
            variant: AppButton.Variant.Text
            label: "跳过检测"
            onClicked: root.answer(SoundCheckDialog.Outcome.Skipped)
        },
        AppButton {
            objectName: "sound-check-start"
            visible: root.forStart
            compact: true
            label: "开始面试"
            hasAction: root.copilot.nativeAudioDetectionComplete
            onClicked: root.answer(SoundCheckDialog.Outcome.Start)
        },
        AppButton {
            objectName: "sound-check-done"
            visible: !root.forStart
            compact: true
            label: "完成"
            onClicked: root.answer(SoundCheckDialog.Outcome.Skipped)
        }
    ]

    SoundSourceCard {
        objectName: "sound-check-system"
        visible: root.advanced
        width: parent.width
        title: "电脑声音（面试官）"
        iconName: "desktop"
        hint: "在会议软件里让对方说句话，或随便放一段视频"
        heard: root.copilot.nativeSystemAudioDetected
        level: root.copilot.nativeSystemAudioLevel
    }
    SoundSourceCard {
        objectName: "sound-check-microphone"
        width: parent.width
        title: root.advanced ? "麦克风（你）" : "麦克风"
        iconName: "mic"
        hint: root.advanced ? "对着麦克风说一句话" : "让对方说句话，或在面试那台设备上随便放一段视频"
        heard: root.copilot.nativeMicrophoneAudioDetected
        level: root.copilot.nativeMicrophoneAudioLevel
    }
    Text {
        objectName: "sound-check-error"
        visible: root.copilot.nativeAudioCheckError !== ""
        width: parent.width
        text: root.copilot.nativeAudioCheckError
        font: AppTheme.bodyMedium
        color: AppTheme.error
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "sound-check-note"
        width: parent.width
        text: root.advanced ? "建议戴耳机，免得电脑声音被麦克风再收一遍产生回音。以后不再弹出；想再测，在「调整」里点检查声音。"
                            : "面试那台设备要外放，别戴耳机。以后不再弹出；想再测，在「调整」里点检查声音。"
        font: AppTheme.bodySmall
        color: AppTheme.secondaryText
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
}
