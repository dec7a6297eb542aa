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
    // The most width the caller can give the pill. When the live word and the clock do not fit in
    // it, the word goes; when the clock alone does not (the largest text on a phone), its text
    // shrinks to fit, so that the time left is never cut.
    property real maxWidth: Infinity
    // The room for the texts beside the dot, and what they take at their own size.
    readonly property real textRoom: root.maxWidth - 20 - 8 - row.spacing
    readonly property bool labelFits: !clock.visible || labelMetrics.advanceWidth + row.spacing + clockMetrics.advanceWidth <= root.textRoom

    objectName: "copilot-status-pill"
    // Read whole, whatever of it fits: the state and the clock ("进行中，00:17"), also where the
    // largest text leaves the word out.
    Accessible.role: Accessible.StaticText
    Accessible.name: [root.live ? L.t("进行中", "Live") : L.t("未开启", "Not started"), root.live ? root.clockText : ""]
                     .filter(part => part.length > 0).join(L.t("，", ", "))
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
        objectName: "copilot-status-ticker"
        interval: 1000
        repeat: true
        triggeredOnStart: true
        running: root.live && (root.hasStart || root.hasEnd)
        onTriggered: root.now = new Date()
    }

    TextMetrics {
        id: labelMetrics
        font: AppTheme.labelMedium
        text: label.text
    }
    TextMetrics {
        id: clockMetrics
        font.family: AppTheme.labelMedium.family
        font.pixelSize: AppTheme.labelMedium.pixelSize
        font.weight: Font.DemiBold
        text: root.clockText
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
            id: label
            anchors.verticalCenter: parent.verticalCenter
            objectName: "copilot-status-label"
            visible: !root.live || (root.showLabel && root.labelFits)
            text: root.live ? L.t("进行中", "Live") : L.t("未开启", "Not started")
            font: AppTheme.labelMedium
            color: root.tint
            elide: Text.ElideRight
        }
        Text {
            id: clock
            objectName: "copilot-status-clock"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.live && root.clockText.length > 0
            text: root.clockText
            font.family: AppTheme.labelMedium.family
            font.pixelSize: clockMetrics.advanceWidth > root.textRoom
                            ? Math.max(8, Math.floor(AppTheme.labelMedium.pixelSize * root.textRoom / clockMetrics.advanceWidth))
                            : AppTheme.labelMedium.pixelSize
            font.weight: Font.DemiBold
            color: root.tint
        }
    }
}
