pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Home

// "先试一下声音" on a phone: the phone's own microphone with a live level meter, tips for placing
// the phone, and at the bottom the way on (start or skip when the check belongs to a start, else
// "完成"). The close button and the back key leave with `dismissed`; the state leaves only once.
FocusScope {
    id: root

    required property PhoneSoundCheckState soundCheck
    readonly property MicLevelProbe probe: root.soundCheck.probe

    function leave(outcome: int): void {
        root.soundCheck.leave(outcome)
    }

    objectName: "phone-sound-check-page"
    focus: true

    // The state goes with the page, and its probe with it. The page takes the keyboard so that
    // the back and Escape keys reach it.
    Component.onCompleted: {
        root.soundCheck.open()
        root.forceActiveFocus()
    }

    // The system back never pops the page by itself: it leaves like the close button.
    Keys.onBackPressed: event => {
        event.accepted = true
        root.leave(PhoneSoundCheckState.Dismissed)
    }
    Keys.onEscapePressed: event => {
        event.accepted = true
        root.leave(PhoneSoundCheckState.Dismissed)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    // The bar with the close button.
    Item {
        id: bar
        width: parent.width
        height: 56

        AppIconButton {
            id: closeButton
            objectName: "phone-sound-check-close"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconSize: 22
            iconColor: AppTheme.ink
            touchMargin: 12
            Accessible.name: "关闭"
            toolTip: "关闭"
            onClicked: root.leave(PhoneSoundCheckState.Dismissed)
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentWidth: width
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: (scroller.width - width) / 2
            y: 4
            width: Math.min(scroller.width - 40, 560)
            spacing: 0

            Text {
                objectName: "phone-sound-check-title"
                width: parent.width
                text: "先试一下声音"
                font: AppTheme.titleLarge
                color: AppTheme.ink
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 8 }
            Text {
                width: parent.width
                text: "第一次用自动模式，先确认手机能听清面试官。"
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                lineHeight: 1.4
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 24 }

            // The microphone card.
            AppCard {
                objectName: "phone-sound-check-card"
                width: parent.width
                height: cardColumn.implicitHeight + 2 * padding
                padding: 16

                Column {
                    id: cardColumn
                    width: parent.width
                    spacing: 14

                    Item {
                        width: parent.width
                        height: 24
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "mic"; size: 18; color: AppTheme.ink }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "麦克风"
                                font: AppTheme.titleSmall
                                color: AppTheme.ink
                            }
                        }
                        Row {
                            objectName: "phone-sound-check-status"
                            readonly property string text: root.probe.heard ? "已听到" : "等待声音"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.probe.heard
                                name: "check_circle"
                                size: 16
                                color: "#18A957"
                            }
                            Spinner {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !root.probe.heard
                                size: 14
                                color: AppTheme.secondaryText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.text
                                font: AppTheme.bodyMedium
                                color: root.probe.heard ? "#0F7A3E" : AppTheme.secondaryText
                            }
                        }
                    }

                    ScrollingLevelMeter {
                        objectName: "phone-sound-check-meter"
                        width: parent.width
                        height: 56
                        barCount: 28
                        centred: true
                        level: root.probe.level
                        Accessible.ignored: true
                    }
                }
            }

            Item { width: 1; height: root.probe.failed ? 12 : 0 }
            Text {
                objectName: "phone-sound-check-error"
                visible: root.probe.failed
                width: parent.width
                text: "麦克风没打开。请在系统设置里允许砺言使用麦克风。"
                font: AppTheme.bodyMedium
                color: AppTheme.error
                lineHeight: 1.4
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 24 }
            Repeater {
                model: ["手机放在面试那台设备旁边，离喇叭近一点", "让对方说句话，或在那台设备上随便放一段视频", "那台设备要外放，别戴耳机"]
                delegate: Item {
                    id: tip
                    required property string modelData
                    required property int index
                    width: body.width
                    height: tipText.implicitHeight + 12
                    Rectangle {
                        x: 0
                        y: 3
                        width: 22
                        height: 22
                        radius: 11
                        color: "#F1ECE6"
                        Text {
                            anchors.centerIn: parent
                            text: tip.index + 1
                            font: AppTheme.labelMedium
                            color: AppTheme.secondaryText
                        }
                    }
                    Text {
                        id: tipText
                        x: 34
                        y: 4
                        width: parent.width - 34
                        text: tip.modelData
                        font: AppTheme.bodyMedium
                        color: AppTheme.ink
                        lineHeight: 1.4
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    // The way on, at the bottom.
    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: footerColumn.implicitHeight + 32
        color: AppTheme.pageBackground

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.border
        }

        Column {
            id: footerColumn
            x: (parent.width - width) / 2
            y: 16
            width: Math.min(parent.width - 40, 560)
            spacing: 8

            Text {
                visible: root.soundCheck.forStart
                width: parent.width
                text: "以后用自动模式不再出现；想再测，在「调整」里点检查声音。"
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            AppButton {
                objectName: "phone-sound-check-start"
                visible: root.soundCheck.forStart
                width: parent.width
                label: "开始面试"
                icon.name: "play"
                hasAction: root.probe.heard && !root.soundCheck.leaving
                onClicked: root.leave(PhoneSoundCheckState.Start)
            }
            AppButton {
                objectName: "phone-sound-check-skip"
                visible: root.soundCheck.forStart
                width: parent.width
                compact: true
                variant: AppButton.Variant.Text
                label: "跳过检测"
                hasAction: !root.soundCheck.leaving
                onClicked: root.leave(PhoneSoundCheckState.Skipped)
            }
            AppButton {
                objectName: "phone-sound-check-done"
                visible: !root.soundCheck.forStart
                width: parent.width
                label: "完成"
                hasAction: !root.soundCheck.leaving
                onClicked: root.leave(PhoneSoundCheckState.Skipped)
            }
        }
    }
}
