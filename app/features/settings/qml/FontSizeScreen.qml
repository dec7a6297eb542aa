pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Settings

// The font size page (/settings/font-size): a scale on the slider, previewed on this page (its
// text styles and the sample) and stored only by "完成".
Rectangle {
    id: root

    required property FontSizeState screenState

    readonly property FontSizeState st: root.screenState
    // This page's text styles, at the scale on the slider.
    readonly property PendingTextTheme theme: root.screenState.theme

    objectName: "font-size-screen"
    color: AppTheme.pageBackground

    Component.onDestruction: root.st.dispose()

    GlobalAppBar {
        id: appBar
        width: root.width
        title: L.t("字体", "Font size")
        titleFont: root.theme.titleSmall
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.st.back()

        T.AbstractButton {
            id: confirmButton
            objectName: "font-size-confirm"
            implicitWidth: confirmText.implicitWidth + 24
            implicitHeight: 40
            focusPolicy: Qt.TabFocus
            Accessible.name: L.t("完成", "Confirm")
            onClicked: root.st.confirm()

            HoverHandler { cursorShape: Qt.PointingHandCursor }

            background: Rectangle {
                radius: 10
                color: confirmButton.down ? AppTheme.pageBackground : "transparent"
                FocusRing {
                    control: confirmButton
                    shown: confirmButton.visualFocus
                }
            }
            contentItem: Text {
                id: confirmText
                objectName: "font-size-confirm-text"
                text: L.t("完成", "Confirm")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: AppTheme.sansFamily
                font.weight: Font.Medium
                font.pixelSize: Math.round(root.st.sampleFontSize)
                color: AppTheme.accent
            }
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: appBar.height

        Column {
            id: top
            x: (parent.width - width) / 2
            y: 16
            width: Math.min(720, parent.width - 32)
            spacing: 16

            // The scale card.
            Rectangle {
                width: parent.width
                height: scaleColumn.implicitHeight + 32
                radius: 16
                color: AppTheme.white
                border.width: 1
                border.color: AppTheme.border

                Column {
                    id: scaleColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    Item {
                        width: parent.width
                        height: Math.max(scaleLabel.implicitHeight, badge.implicitHeight)
                        AppIcon {
                            id: scaleIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: "text_size"
                            size: 20
                            color: AppTheme.ink
                        }
                        Text {
                            id: scaleLabel
                            anchors.left: scaleIcon.right
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: L.t("缩放比例", "Scale")
                            font: root.theme.titleSmall
                            color: AppTheme.ink
                        }
                        AppBadge {
                            id: badge
                            objectName: "font-size-badge"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            tone: AppBadge.Tone.Accent
                            label: root.st.badgeText
                        }
                    }
                    Item {
                        width: parent.width
                        height: 40
                        Text {
                            id: minLabel
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: "0.8"
                            font: root.theme.labelMedium
                            color: AppTheme.secondaryText
                        }
                        T.Slider {
                            id: slider
                            objectName: "font-size-slider"
                            anchors.left: minLabel.right
                            anchors.right: maxLabel.left
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            implicitHeight: 40
                            from: root.st.minScale
                            to: root.st.maxScale
                            stepSize: root.st.step
                            snapMode: T.Slider.SnapAlways
                            value: root.st.pendingScale
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: L.t("缩放比例", "Scale")
                            // The page's help, drawn in the sample beneath: heard with the slider.
                            Accessible.description: sample.text
                            onMoved: root.st.pendingScale = slider.value
                            // Home and End take it to its ends, as the arrows take it a step.
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                                    event.accepted = true
                                    root.st.pendingScale = event.key === Qt.Key_Home ? slider.from : slider.to
                                }
                            }

                            background: Rectangle {
                                x: slider.leftPadding
                                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                                width: slider.availableWidth
                                height: 4
                                radius: 2
                                color: AppTheme.border
                                Rectangle {
                                    width: slider.visualPosition * parent.width
                                    height: parent.height
                                    radius: 2
                                    color: AppTheme.accent
                                }
                                Repeater {
                                    model: 8
                                    delegate: Rectangle {
                                        required property int index
                                        x: index / 7 * (slider.availableWidth - 6)
                                        y: -1
                                        width: 6
                                        height: 6
                                        radius: 3
                                        color: index / 7 <= slider.visualPosition + 0.001 ? AppTheme.accent : AppTheme.strongBorder
                                    }
                                }
                            }
                            handle: Rectangle {
                                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                                width: 22
                                height: 22
                                radius: 11
                                color: AppTheme.white
                                border.width: 2
                                border.color: AppTheme.accent
                                FocusRing {
                                    control: slider
                                    shown: slider.visualFocus
                                }
                            }
                        }
                        Text {
                            id: maxLabel
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: "1.5"
                            font: root.theme.labelMedium
                            color: AppTheme.secondaryText
                        }
                    }
                }
            }

            Text {
                x: 4
                text: L.t("字体", "Font size")
                font: root.theme.labelLarge
                color: AppTheme.mutedText
            }
        }

        // The sample: the rest of the page's height, scrolling when its text is taller.
        Rectangle {
            x: top.x
            anchors.top: top.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: top.width
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            clip: true

            Flickable {
                id: sampleFlick
                anchors.fill: parent
                anchors.margins: 16
                contentWidth: width
                contentHeight: sample.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Text {
                    id: sample
                    objectName: "font-size-sample"
                    width: sampleFlick.width
                    wrapMode: Text.Wrap
                    text: L.t("你可以通过拖动下面的滑块设置字号大小。\n设置后，会改变系统全局的字号大小。如果在使用过程中遇到问题，可以反馈给我们。",
                              "You can adjust the font size by dragging the slider below.\nAfter setting, it will change the global font size of the system. If you encounter any problems during use, please feel free to contact us.")
                    font.family: AppTheme.sansFamily
                    font.pixelSize: Math.round(root.st.sampleFontSize)
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.5
                    color: AppTheme.ink
                }
            }
        }
    }
}
