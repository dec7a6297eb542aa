pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.MockInterview

// The check before the interview: the microphone's state, the output device, what is captured,
// the reference-answer choice (not for the onboarding trial), a failure notice and the one
// control that moves on.
Flickable {
    id: root

    required property MockInterviewLiveScreenState screenState
    property bool expanded: false

    readonly property MockInterviewLiveScreenState st: root.screenState

    objectName: "mock-interview-preflight"
    clip: true
    contentWidth: width
    contentHeight: card.height + 48
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar { }

    component StatusRow: Item {
        id: row
        property string rowName
        property string status
        // "spinner", "warning" or "check"
        property string mark
        width: parent ? parent.width : 0
        height: Math.max(52, statusText.height + 24)
        Accessible.role: Accessible.StaticText
        Accessible.name: row.rowName + "：" + row.status
        Text {
            id: nameText
            anchors.verticalCenter: parent.verticalCenter
            text: row.rowName
            font.family: AppTheme.bodyLarge.family
            font.pixelSize: AppTheme.bodyLarge.pixelSize
            font.weight: Font.DemiBold
            color: AppTheme.ink
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                id: statusText
                anchors.verticalCenter: parent.verticalCenter
                objectName: "mock-interview-preflight-status"
                // Beside the name, wrapping onto more lines where the row is narrow.
                width: Math.min(implicitWidth, row.width - nameText.implicitWidth - 16 - 8 - 18)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                text: row.status
                font: AppTheme.bodyMedium
                color: row.mark === "warning" ? "#B7791F" : AppTheme.secondaryText
            }
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.mark === "spinner"
                size: 16
                color: AppTheme.secondaryText
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.mark !== "spinner"
                name: row.mark === "warning" ? "warning" : "check_circle"
                size: 18
                color: row.mark === "warning" ? "#B7791F" : "#1F8A4C"
            }
        }
    }

    Rectangle {
        id: card
        x: Math.max(16, (root.width - width) / 2)
        y: 24
        width: Math.min(620, root.width - 32)
        height: column.implicitHeight + 48
        radius: 16
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border

        Column {
            id: column
            x: 24
            y: 24
            width: card.width - 48
            spacing: 16

            Column {
                width: parent.width
                spacing: 6
                Text {
                    text: "开始前检查"
                    font.family: AppTheme.titleLarge.family
                    font.pixelSize: AppTheme.titleLarge.pixelSize
                    font.weight: Font.DemiBold
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: "确认麦克风和声音输出后，就可以开始练习。"
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                }
            }

            Column {
                width: parent.width
                StatusRow {
                    id: microphoneRow
                    objectName: "mock-interview-preflight-microphone"
                    rowName: "麦克风"
                    status: root.st.microphoneStatusText
                    mark: root.st.preflight === MockInterviewLiveScreenState.Checking ? "spinner"
                          : root.st.preflight === MockInterviewLiveScreenState.Ready ? "check" : "warning"
                }
                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                StatusRow {
                    id: outputRow
                    rowName: "输出设备"
                    status: "可使用扬声器；佩戴耳机会更稳定"
                    mark: "check"
                }
            }

            Row {
                width: parent.width
                spacing: 8
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "privacy"; size: 16; color: AppTheme.secondaryText }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    text: "只采集麦克风，不采集屏幕或系统音频"
                    wrapMode: Text.Wrap
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                }
            }

            Column {
                objectName: "mock-interview-answer-choice"
                visible: !root.st.isOnboardingTrial
                width: parent.width
                spacing: 10
                Row {
                    spacing: 8
                    Text {
                        text: "参考答案"
                        font.family: AppTheme.titleSmall.family
                        font.pixelSize: AppTheme.titleSmall.pixelSize
                        font.weight: Font.DemiBold
                        color: AppTheme.ink
                    }
                    Text {
                        text: "开始后本场不能切换"
                        font: AppTheme.bodySmall
                        color: AppTheme.secondaryText
                    }
                }
                Grid {
                    width: parent.width
                    // Its two choices, a group to screen readers (which count a choice among them).
                    Accessible.role: Accessible.Grouping
                    columns: root.expanded ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 10
                    readonly property real cellWidth: root.expanded ? (width - columnSpacing) / 2 : width
                    MockAnswerOption {
                        objectName: "mock-interview-answers-off"
                        width: parent.cellWidth
                        title: "不显示"
                        note: "只听提问，像真实面试一样作答"
                        checked: !root.st.showsAnswers
                        onClicked: root.st.chooseAnswers(false)
                    }
                    MockAnswerOption {
                        objectName: "mock-interview-answers-on"
                        width: parent.cellWidth
                        title: "显示"
                        note: "每道题配参考答案，可以照着说"
                        checked: root.st.showsAnswers
                        onClicked: root.st.chooseAnswers(true)
                    }
                }
            }

            Rectangle {
                objectName: "mock-interview-preflight-failure"
                visible: root.st.preflightFailureTitle.length > 0
                width: parent.width
                height: visible ? failureColumn.implicitHeight + 20 : 0
                radius: 10
                color: "#FFF4DF"
                border.width: 1
                border.color: "#F2D39B"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.st.preflightFailureTitle + "。" + root.st.preflightFailureMessage
                Column {
                    id: failureColumn
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 4
                    Text {
                        objectName: "mock-interview-preflight-failure-title"
                        width: parent.width
                        text: root.st.preflightFailureTitle
                        wrapMode: Text.Wrap
                        font.family: AppTheme.bodyMedium.family
                        font.pixelSize: AppTheme.bodyMedium.pixelSize
                        font.weight: Font.DemiBold
                        color: "#8A5A00"
                    }
                    Text {
                        objectName: "mock-interview-preflight-failure-message"
                        width: parent.width
                        text: root.st.preflightFailureMessage
                        wrapMode: Text.Wrap
                        font: AppTheme.bodySmall
                        color: "#8A5A00"
                    }
                }
            }

            AppButton {
                objectName: "mock-interview-preflight-primary"
                visible: root.st.primaryLabel.length > 0
                width: parent.width
                label: root.st.primaryLabel
                // What the checks above found, which nothing a screen reader's focus comes to
                // reads: heard with the button that acts on them.
                Accessible.description: [microphoneRow.Accessible.name, outputRow.Accessible.name].join("，")
                icon.name: root.st.primaryIcon
                variant: root.st.primaryFilled ? AppButton.Variant.Primary : AppButton.Variant.Secondary
                onClicked: root.st.runPrimaryAction()
            }
        }
    }
}
