pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One audio source of the preflight panel: its label, a live level meter with a one-line hint,
// and a status chip. Its texts are Chinese in both languages.
Item {
    id: root

    property string label
    property bool permissionStatusRead: false
    property bool granted: false
    property bool devicePresent: true
    property bool checking: false
    property bool heard: false
    property real level: 0
    property string waitingHint
    property string detectedHint

    // 0 idle, 1 waiting for sound, 2 detected, 3 needs permission, 4 device missing.
    readonly property int status: {
        if (!root.permissionStatusRead) return 0
        if (root.granted) return root.heard ? 2 : (root.checking ? 1 : 0)
        return root.devicePresent ? 3 : 4
    }
    readonly property string chipText: ["未检测", "等待声音", "已检测到", "未授权", "无设备"][root.status]
    readonly property string hintText: ["到这里后手动开启检测。", root.waitingHint, root.detectedHint,
                                        "需要系统权限后才能检测。", "未检测到设备，请连接后重新检测。"][root.status]

    implicitHeight: Math.max(meterColumn.implicitHeight, chip.height) + 8
    implicitWidth: 360

    Text {
        id: labelText
        width: 92
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: AppTheme.fixedFont(14, 600)
        color: AppTheme.ink
        elide: Text.ElideRight
    }
    Column {
        id: meterColumn
        anchors.left: labelText.right
        anchors.right: chip.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        LevelMeter {
            objectName: "audio-meter"
            width: parent.width
            level: root.level
            enabled: root.granted
        }
        Text {
            objectName: "audio-hint"
            width: parent.width
            text: root.hintText
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(12)
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        id: chip
        objectName: "audio-chip"
        readonly property color tone: [AppTheme.secondaryText, "#A0470A", "#0A6E3A", "#B91C1C", "#B91C1C"][root.status]
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(76, chipLabel.implicitWidth + 20)
        height: 26
        radius: 13
        color: ["#F4F2EF", "#FEF1D6", "#E4F3EA", "#FEECEC", "#FEECEC"][root.status]
        border.width: root.status === 0 ? 1 : 0
        border.color: AppTheme.border
        Text {
            id: chipLabel
            objectName: "audio-chip-text"
            anchors.centerIn: parent
            text: root.chipText
            font: AppTheme.fixedFont(12, 600)
            color: chip.tone
        }
    }
}
