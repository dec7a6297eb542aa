pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// Back, the title with the status pill, the balance, settings and the session button (end while
// live, start otherwise).
Item {
    id: root

    property string title
    property bool live: false
    property date startTime
    // When given, the pill shows the time left until it.
    property date endTime
    property bool starting: false
    property bool ending: false
    property string pointsText
    property bool hasSettings: true
    property bool hasStart: true
    // Buttons placed after settings, in their order.
    property alias extraActions: extraRow.data
    // The session button, where the keyboard goes on from a dialog about the session.
    readonly property alias sessionControl: sessionButton

    signal backRequested()
    signal settingsRequested()
    signal startRequested()
    signal endRequested()

    implicitHeight: 64

    component SquareButton: T.AbstractButton {
        id: square
        property string iconName
        property string tip
        property bool bordered: false
        width: square.bordered ? 36 : 32
        height: width
        focusPolicy: Qt.TabFocus
        Accessible.name: square.tip
        AppToolTip {
            visible: square.hovered
            text: square.tip
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 10
            color: square.bordered ? AppTheme.white : square.hovered ? "#EDE8E2" : "transparent"
            border.width: square.bordered ? 1 : 0
            border.color: AppTheme.border
            FocusRing { control: square; shown: square.visualFocus }
        }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: square.iconName; size: 20; color: AppTheme.ink }
        }
    }

    Row {
        id: leftRow
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        SquareButton {
            objectName: "desktop-back"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            tip: L.t("返回", "Back")
            onClicked: root.backRequested()
        }
    }

    Row {
        id: titleRow
        anchors.left: leftRow.right
        anchors.leftMargin: 12
        anchors.right: rightRow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Text {
            id: titleText
            objectName: "desktop-title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, titleRow.width - pill.width - 12)
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: AppTheme.titleMedium.family
            font.pixelSize: AppTheme.titleMedium.pixelSize
            font.weight: Font.DemiBold
            color: AppTheme.ink
        }
        CopilotStatusPill {
            id: pill
            anchors.verticalCenter: parent.verticalCenter
            live: root.live
            startTime: root.startTime
            endTime: root.endTime
            showLabel: true
        }
    }

    Row {
        id: rightRow
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Row {
            objectName: "desktop-points"
            visible: root.pointsText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "bolt"; size: 16; color: AppTheme.accent }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.pointsText
                font.family: AppTheme.labelLarge.family
                font.pixelSize: AppTheme.labelLarge.pixelSize
                color: AppTheme.ink
            }
        }
        SquareButton {
            objectName: "desktop-settings"
            visible: root.hasSettings
            anchors.verticalCenter: parent.verticalCenter
            bordered: true
            iconName: "settings"
            tip: L.t("设置", "Settings")
            onClicked: root.settingsRequested()
        }
        Row {
            id: extraRow
            // Without extra actions it takes no room (and no spacing) in the bar.
            visible: extraRow.children.length > 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
        }
        T.AbstractButton {
            id: sessionButton
            objectName: root.live ? "desktop-end" : "desktop-start"
            visible: root.live || root.hasStart
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool busy: root.live ? root.ending : root.starting
            enabled: !sessionButton.busy
            height: 36
            width: sessionRow.implicitWidth + 28
            focusPolicy: Qt.TabFocus
            Accessible.name: sessionLabel.text
            onClicked: root.live ? root.endRequested() : root.startRequested()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: !sessionButton.enabled ? "#E4E0DB" : root.live ? AppTheme.error : AppTheme.ink
                FocusRing { control: sessionButton; shown: sessionButton.visualFocus }
            }
            contentItem: Item {
                Row {
                    id: sessionRow
                    anchors.centerIn: parent
                    spacing: 6
                    Spinner {
                        objectName: "desktop-session-spinner"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: sessionButton.busy
                        size: 14
                        color: AppTheme.secondaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !sessionButton.busy
                        text: root.live ? "■" : "▶"
                        font.pixelSize: 12
                        color: AppTheme.white
                    }
                    Text {
                        id: sessionLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.live ? L.t("结束面试", "End Interview") : L.t("开始面试", "Start Interview Copilot")
                        font.family: AppTheme.labelLarge.family
                        font.pixelSize: AppTheme.labelLarge.pixelSize
                        font.weight: Font.DemiBold
                        color: sessionButton.enabled ? AppTheme.white : AppTheme.secondaryText
                    }
                }
            }
        }
    }
}
