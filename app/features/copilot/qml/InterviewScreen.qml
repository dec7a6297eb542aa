pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The live-interview screen (/copilot/interview/session): the desktop layout from 980 wide, the
// phone layout below, and the dialogs and sheets the screen state asks for. The system back key
// never leaves; only the screen's own back and end controls do.
FocusScope {
    id: root

    required property InterviewScreenState screenState

    readonly property InterviewScreenState st: root.screenState
    readonly property int questionCount: root.st.questionRows.count
    readonly property bool expanded: AppLayout.usesExpandedContent(root.width)

    objectName: "interview-screen"
    focus: true
    // A reader hears the page by its title as the focus moves into it, in either layout (the
    // phone's draws none, and the first heading of the desktop's is its transcript's), read as a
    // titled page is.
    Accessible.role: Accessible.LayeredPane
    Accessible.name: root.st.title

    onExpandedChanged: root.st.expanded = root.expanded
    Component.onCompleted: {
        root.st.expanded = root.expanded
        root.st.open()
    }
    Component.onDestruction: root.st.close()

    Keys.onBackPressed: event => event.accepted = true

    // Opens the in-session settings sheet.
    function showSettingsMenu(): void {
        settingsSheet.open()
    }

    Connections {
        target: root.st
        function onEndDialogRequested(shouldPopAfterEnd: bool) {
            endDialog.shouldPopAfterEnd = shouldPopAfterEnd
            endDialog.open()
        }
        function onAnnounced(text: string) {
            spokenNotices.tell(text)
        }
        function onBalanceExhaustedDialogRequested() {
            // The session has stopped by itself: "end it?" asks nothing any more.
            endDialog.close()
            exhaustedDialog.bought = false
            exhaustedDialog.open()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    // The questions and answers as they come, told to a screen reader.
    SpokenNotices {
        id: spokenNotices
    }

    InterviewExpandedView {
        id: expandedView
        anchors.fill: parent
        visible: root.expanded
        screenState: root.st
        onSettingsRequested: root.showSettingsMenu()
    }

    // The phone layout.
    Item {
        id: phone
        objectName: "interview-phone-layout"
        anchors.fill: parent
        visible: !root.expanded

        CopilotPhoneTopBar {
            id: topBar
            width: parent.width
            live: root.st.live
            startTime: root.st.viewModel.sessionStartedAt
            current: root.st.currentIndex >= 0 && root.st.currentIndex < root.questionCount ? root.st.currentIndex + 1 : 0
            total: root.questionCount
            onBackRequested: root.st.handleBack()
            onEndRequested: root.st.requestEnd()
            onStartRequested: root.st.startInterview()
            onSettingsRequested: root.showSettingsMenu()
            onQuestionListRequested: questionSheet.open()
        }

        Item {
            id: questionArea
            anchors.top: topBar.bottom
            anchors.bottom: captionBar.top
            width: parent.width

            Column {
                objectName: "phone-empty"
                visible: root.questionCount === 0
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 14
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "document"
                    size: 36
                    color: AppTheme.mutedText
                }
                Text {
                    width: parent.width
                    text: root.st.phoneEmptyText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.4
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                }
            }

            ListView {
                id: pager
                objectName: "phone-question-pager"
                anchors.fill: parent
                visible: root.questionCount > 0
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: pager.width
                highlightMoveDuration: 0
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                model: root.st.questionRows
                onMovementEnded: {
                    if (pager.currentIndex !== root.st.currentIndex) {
                        root.st.selectQuestionIndex(pager.currentIndex)
                    }
                }
                delegate: CopilotQaPage {
                    required property var questionView
                    width: pager.width
                    height: pager.height
                    question: questionView
                    current: ListView.isCurrentItem
                }

                // Shows the current question: compares the page on show (not only the pager's
                // index, which a pager without a size yet sets without moving).
                function sync(): void {
                    const target = root.st.currentIndex
                    if (target < 0 || target >= pager.count || pager.width <= 0) {
                        return
                    }
                    const page = Math.round((pager.contentX - pager.originX) / pager.width)
                    if (page === target && pager.currentIndex === target) {
                        return
                    }
                    pager.currentIndex = target
                    pager.positionViewAtIndex(target, ListView.Beginning)
                }
                onCountChanged: Qt.callLater(pager.sync)
                onWidthChanged: Qt.callLater(pager.sync)
                Component.onCompleted: pager.sync()
            }
            Connections {
                target: root.st
                function onCurrentQuestionChanged() { Qt.callLater(pager.sync) }
            }
        }

        CopilotCaptionBar {
            id: captionBar
            anchors.bottom: parent.bottom
            width: parent.width
            lineCount: root.st.transcriptRows.count
            latestLine: root.st.latestLine
            statusText: root.st.statusText
            statusGood: root.st.statusGood
            showKeyboard: root.st.live
            onTapped: transcriptSheet.open()
            onKeyboardRequested: textDialog.open()
        }
    }

    CopilotQuestionListSheet {
        id: questionSheet
        questions: root.st.questionRows
        currentIndex: root.st.currentIndex
        onChosen: index => {
            root.st.selectQuestionIndex(index)
            questionSheet.close()
        }
    }

    CopilotTranscriptSheet {
        id: transcriptSheet
        lines: root.st.transcriptRows
        live: root.st.live
        hasSendAction: true
        onSendRequested: text => {
            if (root.st.sendQuestion(text) === InterviewScreenState.Sent) {
                transcriptSheet.close()
            }
        }
        onCopyRequested: text => root.st.copyLine(text)
    }

    InSessionSettingsSheet {
        id: settingsSheet
        viewModel: root.st.viewModel
        onErrorToast: (text) => root.st.showErrorToast(text)
    }

    AdaptiveAppDialog {
        id: endDialog
        property bool shouldPopAfterEnd: false
        objectName: "interview-end-dialog"
        initialFocusItem: endCancel
        title: L.t("结束面试", "End Interview")
        icon: "warning"
        iconColor: AppTheme.error
        maxWidth: 460
        Text {
            width: parent ? parent.width : 0
            text: L.t("确定要结束当前面试吗？", "Are you sure you want to end the current session?")
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
        }
        actions: [
            AppButton {
                id: endCancel
                objectName: "interview-end-cancel"
                variant: AppButton.Variant.Secondary
                label: L.t("取消", "Cancel")
                onClicked: endDialog.close()
            },
            AppButton {
                objectName: "interview-end-confirm"
                variant: AppButton.Variant.Danger
                label: L.t("结束", "End")
                onClicked: {
                    const pop = endDialog.shouldPopAfterEnd
                    endDialog.close()
                    root.st.confirmEnd(pop)
                }
            }
        ]
    }

    AdaptiveAppDialog {
        id: textDialog
        objectName: "interview-text-dialog"
        title: "发送问题"
        icon: "document"
        maxWidth: 560
        onOpened: field.forceActiveFocus()
        T.TextArea {
            id: field
            objectName: "interview-text-field"
            width: parent ? parent.width : 0
            height: 96
            padding: 6
            leftPadding: 10
            wrapMode: TextEdit.Wrap
            placeholderText: L.t("请输入要发送的文本...", "Please enter text to send...")
            placeholderTextColor: AppTheme.mutedText
            Accessible.name: L.t("要发送的文本", "Text to send")
            text: root.st.questionDraft
            onTextChanged: root.st.questionDraft = text
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            background: Rectangle { radius: 10; color: AppTheme.pageBackground }
            // The hint while the field is empty.
            Text {
                x: field.leftPadding
                y: field.topPadding
                width: field.width - field.leftPadding - field.rightPadding
                text: field.placeholderText
                font: field.font
                color: field.placeholderTextColor
                wrapMode: Text.Wrap
                visible: !field.length && !field.preeditText
                Accessible.ignored: true
            }
        }
        actions: [
            AppButton {
                variant: AppButton.Variant.Secondary
                label: L.t("取消", "Cancel")
                onClicked: textDialog.close()
            },
            AppButton {
                objectName: "interview-text-send"
                label: L.t("发送", "Send")
                onClicked: {
                    if (root.st.sendDraft()) {
                        textDialog.close()
                    }
                }
            }
        ]
    }

    AdaptiveAppDialog {
        id: exhaustedDialog
        property bool bought: false
        objectName: "interview-balance-exhausted-dialog"
        // It opens by itself over what the user was doing, the session stopped: as it closes, and
        // as the purchase it leads to ends, the keyboard goes to the session's start.
        readonly property Item returnsFocusTo: root.expanded ? expandedView.sessionControl : topBar.sessionControl
        title: "点数已用完，面试已停止"
        icon: "warning"
        showCloseButton: false
        maxWidth: 460
        onClosed: root.st.balanceExhaustedDialogClosed(exhaustedDialog.bought)
        Text {
            width: parent ? parent.width : 0
            text: "购买点数后可以重新开始。"
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
        }
        actions: [
            AppButton {
                objectName: "interview-balance-understood"
                variant: AppButton.Variant.Secondary
                label: "知道了"
                onClicked: exhaustedDialog.close()
            },
            AppButton {
                objectName: "interview-balance-buy"
                label: "购买点数"
                onClicked: {
                    exhaustedDialog.bought = true
                    exhaustedDialog.close()
                }
            }
        ]
    }
}
