pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.WrittenTest

// The phone's written-test page: the app bar (back, the status pill, settings, connect), one page
// per captured question with its streamed answer, and the floating screenshot button. Back, from
// the arrow or the system, asks first while the PC is connected.
Rectangle {
    id: root
    objectName: "written-test-screen"

    required property WrittenTestScreenState screenState
    readonly property WrittenTestCopilotViewModel vm: root.screenState.viewModel
    readonly property bool connected: root.vm.connected

    color: AppTheme.pageBackground
    focus: true
    Keys.onBackPressed: event => {
        event.accepted = true
        root.screenState.requestExit()
    }

    Binding { target: root.screenState; property: "zh"; value: L.zh }

    Connections {
        target: root.screenState
        function onExitConfirmationRequested() { exitDialog.open() }
    }

    // ---- App bar ----
    Rectangle {
        id: appBar
        objectName: "written-test-app-bar"
        width: parent.width
        height: 56
        color: AppTheme.white
        z: 2

        AppIconButton {
            objectName: "written-test-back"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: AppTheme.ink
            Accessible.name: L.t("返回", "Back")
            onClicked: root.screenState.requestExit()
        }

        // The status pill: connection dot, mode, then the connection or the page position.
        Rectangle {
            id: statusPill
            objectName: "written-test-status"
            readonly property color modeColor: root.vm.mode === 1 ? AppTheme.accent : "#15803D"
            readonly property real maxWidth: Math.max(0, appBar.width - 2 * 104)
            anchors.centerIn: parent
            width: Math.min(statusRow.implicitWidth + 24, maxWidth)
            height: 32
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: Qt.rgba(modeColor.r, modeColor.g, modeColor.b, 0.5)
            Accessible.role: Accessible.StaticText
            Accessible.name: statusText.text
            Row {
                id: statusRow
                anchors.centerIn: parent
                spacing: 8
                Rectangle {
                    objectName: "written-test-status-dot"
                    width: 10
                    height: 10
                    radius: 5
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.connected ? "#16A34A" : "#DC2626"
                }
                Text {
                    id: statusText
                    objectName: "written-test-status-text"
                    width: Math.max(0, Math.min(implicitWidth, statusPill.maxWidth - 24 - 18))
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.screenState.statusText
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppIconButton {
                objectName: "written-test-settings"
                iconName: "settings"
                iconColor: AppTheme.ink
                toolTip: L.t("设置", "Settings")
                Accessible.name: L.t("设置", "Settings")
                onClicked: settingsSheet.open()
            }
            Item {
                width: 40
                height: 40
                Spinner {
                    objectName: "written-test-connecting"
                    anchors.centerIn: parent
                    visible: root.vm.connecting
                    size: 18
                    color: AppTheme.accent
                    Accessible.role: Accessible.Indicator
                    Accessible.name: L.t("正在连接电脑…", "Connecting to the computer…")
                }
                AppIconButton {
                    objectName: "written-test-connect"
                    anchors.centerIn: parent
                    visible: !root.vm.connecting
                    enabled: !root.vm.connecting
                    iconName: root.connected ? "stop_circle" : "play"
                    iconColor: root.connected ? AppTheme.error : AppTheme.accent
                    toolTip: root.connected ? L.t("断开电脑", "Disconnect from the computer") : L.t("连接电脑", "Connect to the computer")
                    Accessible.name: toolTip
                    onClicked: root.screenState.toggleConnection()
                }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }
    }

    // ---- Questions ----
    Column {
        objectName: "written-test-swipe-hint"
        anchors.centerIn: body
        visible: root.vm.answerCount === 0
        spacing: 12
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "code"; size: 56; color: AppTheme.mutedText }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L.t("左右滑动以切换题目", "Swipe left and right to switch questions")
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ListView {
            id: pager
            objectName: "written-test-pager"
            anchors.fill: parent
            visible: root.vm.answerCount > 0
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            clip: true
            model: root.vm.answers
            currentIndex: Math.max(root.vm.currentQuestionIndex, 0)
            // A swipe that settles on a page makes it the current question.
            onCurrentIndexChanged: if (count > 0 && currentIndex !== root.vm.currentQuestionIndex) root.vm.currentQuestionIndex = currentIndex
            delegate: WrittenTestQuestionPage {
                width: pager.width
                height: pager.height
                onLongPressed: (text, x, y) => {
                    const point = mapToItem(root, x, y)
                    messageMenu.show(text, point.x, point.y)
                }
            }
        }
    }

    // ---- Screenshot ----
    T.RoundButton {
        id: screenshotButton
        objectName: "written-test-screenshot"
        readonly property bool waiting: root.vm.screenshotPending
        visible: root.connected
        enabled: !waiting && !root.screenState.processingScreenshot
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        implicitWidth: 56
        implicitHeight: 56
        focusPolicy: Qt.StrongFocus
        Accessible.name: waiting ? L.t("正在等待电脑截图…", "Waiting for a screenshot from the computer…") : L.t("截图识别", "Screenshot")
        AppToolTip {
            visible: screenshotButton.hovered
            text: screenshotButton.Accessible.name
        }
        onClicked: root.screenState.requestScreenshot()
        background: Rectangle {
            radius: 28
            color: screenshotButton.enabled || screenshotButton.waiting ? AppTheme.ink : AppTheme.mutedText
            FocusRing { control: screenshotButton; controlRadius: 28; shown: screenshotButton.visualFocus }
        }
        contentItem: Item {
            Spinner {
                anchors.centerIn: parent
                visible: screenshotButton.waiting
                size: 22
                color: AppTheme.accent
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !screenshotButton.waiting
                name: "screenshot"
                size: 26
                color: AppTheme.white
            }
        }
    }

    WrittenTestMessageMenu {
        id: messageMenu
        onCopyRequested: text => root.screenState.copy(text)
        onSelectRequested: (text, raw) => selectDialog.show(text, raw)
    }

    WrittenTestSelectableTextDialog {
        id: selectDialog
        screenHeight: root.height
        onCopyAll: text => root.screenState.copy(text)
    }

    ConfirmDialog {
        id: exitDialog
        objectName: "written-test-exit-dialog"
        title: L.t("确认退出", "Confirm Exit")
        icon: "warning"
        iconColor: AppTheme.error
        message: L.t("当前连接还在继续，确定断开连接并退出吗？", "Are you sure you want to disconnect and exit?")
        yesLabel: L.t("退出", "Exit")
        yesIsDanger: true
        onAnswered: yes => root.screenState.answerExit(yes)
        onDismissed: root.screenState.answerExit(false)
    }

    WrittenTestSettingsSheet {
        id: settingsSheet
        screenState: root.screenState
        screenHeight: root.height
    }
}
