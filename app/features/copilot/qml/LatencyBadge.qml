pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A pill with a node's latency: "未测速", "测速中…" (with a spinner), "网络不可达" or "N ms", in a tone
// by quality: below 80 ms good, below 200 fair, else (or unreachable) poor; neutral unmeasured.
Rectangle {
    id: root

    // InterviewEdgeLatencyPhase: 0 idle, 1 measuring, 2 measured.
    property int phase: 0
    property int latencyMs: -1
    // 0 neutral, 1 good, 2 fair, 3 poor.
    property int tone: 0

    readonly property string text: {
        if (root.phase === 0) return L.t("未测速", "Not tested")
        if (root.phase === 1) return L.t("测速中…", "Testing…")
        if (root.latencyMs < 0) return L.t("网络不可达", "Network unreachable")
        return root.latencyMs + " ms"
    }
    readonly property color foreground: ["#736C64", "#0A6E3A", "#A0470A", "#B91C1C"][root.tone]

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 22
    radius: 11
    color: ["#FBF9F6", "#E4F3EA", "#FEF1D6", "#FEECEC"][root.tone]

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Spinner {
            visible: root.phase === 1
            size: 10
            color: root.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "latency-text"
            text: root.text
            font: AppTheme.fixedFont(12, 600)
            color: root.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
