pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The phone layout's top bar: back, the status pill, the question counter, settings, and end
// (while live) or start.
Rectangle {
    id: root

    property bool live: false
    property date startTime
    // When given, the pill shows the time left until it.
    property date endTime
    property int current: 0
    property int total: 0
    property bool hasQuestionList: true
    property bool hasSettings: true
    property bool hasStart: true
    property bool ending: false
    // The session button, where the keyboard goes on from a dialog about the session.
    readonly property alias sessionControl: solid

    signal backRequested()
    signal questionListRequested()
    signal settingsRequested()
    signal endRequested()
    signal startRequested()

    objectName: "phone-top-bar"
    implicitHeight: 56
    color: AppTheme.white

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }

    AppIconButton {
        id: back
        objectName: "phone-back"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        iconColor: AppTheme.ink
        toolTip: L.t("返回", "Back")
        onClicked: root.backRequested()
    }

    // The pill takes all the width the buttons leave.
    Item {
        objectName: "phone-status-area"
        anchors.left: back.right
        anchors.leftMargin: 14
        anchors.right: actions.left
        height: parent.height
        CopilotStatusPill {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width)
            maxWidth: parent.width
            live: root.live
            startTime: root.startTime
            endTime: root.endTime
            showLabel: root.width >= 370
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        // The question list: 8 from the pill, the settings button right after it.
        Item { width: root.hasQuestionList ? 8 : 0; height: 1 }
        T.AbstractButton {
            id: counter
            objectName: "phone-question-counter"
            visible: root.hasQuestionList
            anchors.verticalCenter: parent.verticalCenter
            height: 36
            width: counterRow.implicitWidth + 20
            focusPolicy: Qt.TabFocus
            Accessible.name: L.t("本场问题列表", "Question list")
            // The counter it draws: the question on show of how many. The focus comes back here
            // once a question is chosen in the list, so a reader hears which one shows now.
            Accessible.description: counterText.text
            onClicked: root.questionListRequested()
            background: Rectangle {
                radius: 10
                color: AppTheme.white
                border.width: 1
                border.color: AppTheme.border
                FocusRing { control: counter; shown: counter.visualFocus }
            }
            contentItem: Item {
                Row {
                    id: counterRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text { text: "☰"; font.pixelSize: 14; color: AppTheme.ink; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: counterText
                        objectName: "phone-question-counter-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.total > 0 ? root.current + " / " + root.total : "0"
                        font.family: AppTheme.labelLarge.family
                        font.pixelSize: AppTheme.labelLarge.pixelSize
                        color: AppTheme.ink
                    }
                }
            }
        }
        AppIconButton {
            objectName: "phone-settings"
            visible: root.hasSettings
            anchors.verticalCenter: parent.verticalCenter
            iconName: "settings"
            iconColor: AppTheme.ink
            toolTip: L.t("设置", "Settings")
            onClicked: root.settingsRequested()
        }
        Item { width: root.hasSettings ? 2 : 8; height: 1 }
        T.AbstractButton {
            id: solid
            objectName: root.live ? "phone-end" : "phone-start"
            visible: root.live || root.hasStart
            anchors.verticalCenter: parent.verticalCenter
            height: 36
            width: solidRow.implicitWidth + 20
            focusPolicy: Qt.TabFocus
            Accessible.name: solidLabel.text
            onClicked: {
                if (root.live) {
                    if (!root.ending) root.endRequested()
                } else {
                    root.startRequested()
                }
            }
            background: Rectangle {
                radius: 10
                color: root.live ? AppTheme.error : AppTheme.ink
                FocusRing { control: solid; shown: solid.visualFocus }
            }
            contentItem: Item {
                Row {
                    id: solidRow
                    anchors.centerIn: parent
                    spacing: 4
                    Spinner { objectName: "phone-end-spinner"; visible: root.live && root.ending; size: 12; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        visible: !(root.live && root.ending)
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.live ? "■" : "▶"
                        font.pixelSize: 11
                        color: AppTheme.white
                    }
                    Text {
                        id: solidLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.live ? L.t("结束", "End") : L.t("开始", "Start")
                        font.family: AppTheme.labelLarge.family
                        font.pixelSize: AppTheme.labelLarge.pixelSize
                        font.weight: Font.DemiBold
                        color: AppTheme.white
                    }
                }
            }
        }
    }
}
