pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "断句设置": how long a pause ends a sentence, 250–2000 ms in steps of 50. "保存" hands the value
// to `saved` (the receiver rounds it to a whole number); "取消" and closing leave it unchanged.
AdaptiveAppDialog {
    id: root

    signal saved(real milliseconds)

    // Opens the dialog at `milliseconds`.
    function openAt(milliseconds: real) {
        slider.value = milliseconds
        root.open()
    }

    objectName: "silence-dialog"
    title: "断句设置"
    maxWidth: 420
    closeToolTip: "关闭"

    actions: [
        AppButton {
            objectName: "silence-cancel"
            compact: true
            variant: AppButton.Variant.Text
            label: "取消"
            onClicked: root.close()
        },
        AppButton {
            objectName: "silence-save"
            compact: true
            label: "保存"
            onClicked: {
                root.saved(slider.value)
                root.close()
            }
        }
    ]

    Column {
        width: parent.width
        spacing: 12

        Text {
            width: parent.width
            text: "对方停顿多久，算这句话说完了。数值小，回答出得快但容易把一句话切断；数值大，切得准但要多等一会儿。"
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(14)
            color: AppTheme.secondaryText
        }
        Text {
            id: shown
            objectName: "silence-value"
            text: Math.round(slider.value) + " 毫秒"
            font: AppTheme.fixedFont(28, 600)
            color: AppTheme.ink
        }
        T.Slider {
            id: slider
            objectName: "silence-slider"
            Accessible.name: "断句设置"
            width: parent.width
            height: 36
            from: 250
            to: 2000
            // 35 steps of 50 ms.
            stepSize: 50
            snapMode: T.Slider.SnapAlways
            focusPolicy: Qt.StrongFocus
            background: Rectangle {
                y: slider.height / 2 - 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: AppTheme.border
                Rectangle { width: slider.visualPosition * parent.width; height: 4; radius: 2; color: AppTheme.secondary }
            }
            handle: Rectangle {
                x: slider.visualPosition * (slider.availableWidth - width)
                y: slider.height / 2 - 10
                width: 20
                height: 20
                radius: 10
                color: AppTheme.white
                border.color: AppTheme.secondary
                border.width: 2
                FocusRing { control: slider; controlRadius: 10; shown: slider.visualFocus }
                // The slider's label while it is dragged.
                Rectangle {
                    visible: slider.pressed
                    anchors.bottom: parent.top
                    anchors.bottomMargin: 6
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: label.implicitWidth + 12
                    height: 24
                    radius: 6
                    color: AppTheme.ink
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: shown.text
                        font: AppTheme.fixedFont(12)
                        color: AppTheme.white
                    }
                }
            }
        }
        Text {
            text: "范围 250–2000 毫秒"
            font: AppTheme.fixedFont(12)
            color: AppTheme.mutedText
        }
    }
}
