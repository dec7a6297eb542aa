pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The session's status: a green pill with the live clock (time left wins over elapsed time), or a
// grey "not started" pill.
Rectangle {
    id: root

    property bool live: false
    property date startTime
    property date endTime
    property bool showLabel: true
    // The clock's current time; the pill ticks it once a second while live.
    property date now: new Date()

    readonly property bool hasStart: !isNaN(root.startTime.getTime())
    readonly property bool hasEnd: !isNaN(root.endTime.getTime())
    readonly property string clockText: root.hasEnd ? CopilotFormat.timeLeft(root.endTime, root.now, L.zh)
                                        : root.hasStart ? CopilotFormat.elapsed(root.startTime, root.now) : ""
    readonly property color tint: root.live ? "#1F8A4C" : AppTheme.secondaryText

    objectName: "copilot-status-pill"
    implicitHeight: 28
    implicitWidth: row.implicitWidth + 20
    radius: height / 2
    color: root.live ? "#E7F5EC" : "#EFECE8"
    clip: true

    // The clock reads the current time as soon as it starts or its times change, not at its next
    // tick: a pill made before the session told its deadline would count from its own making.
    onStartTimeChanged: root.now = new Date()
    onEndTimeChanged: root.now = new Date()

    Timer {
        interval: 1000
        repeat: true
        triggeredOnStart: true
        running: root.live && (root.hasStart || root.hasEnd)
        onTriggered: root.now = new Date()
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "copilot-status-label"
            visible: !root.live || root.showLabel
            text: root.live ? L.t("进行中", "Live") : L.t("未开启", "Not started")
            font: AppTheme.labelMedium
            color: root.tint
            elide: Text.ElideRight
        }
        Text {
            objectName: "copilot-status-clock"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.live && root.clockText.length > 0
            text: root.clockText
            font.family: AppTheme.labelMedium.family
            font.pixelSize: AppTheme.labelMedium.pixelSize
            font.weight: Font.DemiBold
            color: root.tint
        }
    }
}
