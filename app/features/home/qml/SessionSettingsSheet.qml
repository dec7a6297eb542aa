pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// "本场设置": the interview's language, translation, answer model, microphone and region open their
// pickers through the home screen's seam; the silence wait is set here (250–2000 ms, steps of 50).
AdaptiveAppDialog {
    id: root

    required property HomeScreenState screenState
    readonly property CopilotViewModel copilot: root.screenState.copilot
    property bool soundCheckOffered: true

    objectName: "session-settings"
    title: "本场设置"
    icon: "settings"
    maxWidth: 640

    actions: [
        AppButton {
            compact: true
            label: "完成"
            onClicked: root.close()
        }
    ]

    Column {
        width: parent.width
        spacing: 0

        Repeater {
            model: [
                { name: "language", icon: "language", label: "面试语言", value: root.copilot.speechLanguageLabel },
                { name: "translation", icon: "sync", label: "翻译", value: root.copilot.translationLabel !== "" ? root.copilot.translationLabel : "不翻译" },
                { name: "tier", icon: "bolt", label: "回答模型", value: root.screenState.settingsSummary.split(" · ")[1] || "" },
                { name: "edge", icon: "desktop", label: "处理区域", value: root.screenState.settingsDetail.replace("处理区域：", "") },
                { name: "microphone", icon: "mic", label: "麦克风", value: "" }
            ]
            delegate: AppListRow {
                id: pickerRow
                required property var modelData
                objectName: "settings-picker-" + modelData.name
                width: parent.width
                icon.name: modelData.icon
                title: modelData.label
                tappable: true
                onTapped: root.screenState.pickerRequested(modelData.name)
                Text {
                    text: pickerRow.modelData.value
                    font.pixelSize: 13
                    color: "#6B645D"
                }
            }
        }
        AppListRow {
            objectName: "settings-sound-check"
            icon.name: "mic"
            visible: root.soundCheckOffered
            width: parent.width
            title: "试一下声音"
            tappable: true
            onTapped: {
                root.close()
                root.screenState.openSoundCheckFromSettings()
            }
        }
        Item { width: 1; height: 12 }
        Text {
            id: silenceLabel
            text: "说完多久算一句结束：" + root.copilot.silenceTimeout + " 毫秒"
            font.pixelSize: 14
            color: "#17120E"
        }
        T.Slider {
            id: silence
            objectName: "silence-slider"
            Accessible.name: silenceLabel.text
            width: parent.width
            height: 36
            from: 250
            to: 2000
            stepSize: 50
            snapMode: T.Slider.SnapAlways
            value: root.copilot.silenceTimeout
            onMoved: root.screenState.setSilenceTimeout(Math.round(value))
            background: Rectangle {
                y: silence.height / 2 - 2
                width: silence.availableWidth
                height: 4
                radius: 2
                color: "#ECE7E1"
                Rectangle { width: silence.visualPosition * parent.width; height: 4; radius: 2; color: "#D97757" }
            }
            handle: Rectangle {
                x: silence.visualPosition * (silence.availableWidth - width)
                y: silence.height / 2 - 10
                width: 20
                height: 20
                radius: 10
                color: "white"
                border.color: "#D97757"
                border.width: 2
            }
        }
    }
}
