pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The card in which a desktop user checks, before the relay forwards audio, that the system sound
// and the microphone are both heard. A pure view: the caller gives the permission state, the
// running check and the levels, and takes the two button presses. Chinese in both languages.
//
// Caller: set the inputs below, handle requestPermissions() and startCheck().
Rectangle {
    id: root
    objectName: "audio-preflight-panel"

    property bool permissionsGranted: false
    property bool permissionStatusRead: false
    property bool systemDevicePresent: true
    property bool systemGranted: false
    property bool microphoneGranted: false
    property bool microphonePresent: true
    property bool checking: false
    property bool systemHeard: false
    property bool microphoneHeard: false
    property real systemLevel: 0
    property real microphoneLevel: 0
    property string errorText
    property string title: "音频权限与检测"
    property string description: "转发服务需要同时采集系统声音和麦克风。启动服务前先确认两路音频都有波形。"

    signal requestPermissions()
    signal startCheck()

    implicitHeight: column.implicitHeight + 40
    implicitWidth: 480
    radius: 16
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 10
                color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                AppIcon { anchors.centerIn: parent; name: "graphic_eq"; size: 20; color: AppTheme.accent }
            }
            Column {
                width: parent.width - 52
                spacing: 2
                Text {
                    width: parent.width
                    text: root.title
                    font: AppTheme.fixedFont(15, 600)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: root.description
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
        AudioMeterRow {
            objectName: "audio-row-system"
            width: parent.width
            label: "系统声音"
            permissionStatusRead: root.permissionStatusRead
            granted: root.systemGranted
            devicePresent: root.systemDevicePresent
            checking: root.checking
            heard: root.systemHeard
            level: root.systemLevel
            waitingHint: "播放电脑声音以完成检测。"
            detectedHint: "已在本轮检测中收到电脑声音。"
        }
        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
        AudioMeterRow {
            objectName: "audio-row-microphone"
            width: parent.width
            label: "麦克风"
            permissionStatusRead: root.permissionStatusRead
            granted: root.microphoneGranted
            devicePresent: root.microphonePresent
            checking: root.checking
            heard: root.microphoneHeard
            level: root.microphoneLevel
            waitingHint: "对麦克风说一句话以完成检测。"
            detectedHint: "已在本轮检测中收到麦克风声音。"
        }
        Text {
            objectName: "audio-error"
            visible: root.errorText !== ""
            width: parent.width
            text: root.errorText
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(12)
            color: AppTheme.error
        }
        Text {
            objectName: "audio-listening"
            visible: root.checking
            width: parent.width
            text: "正在监听当前模式需要的音频。没有声音时音量条会保持静止。"
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(12)
            color: AppTheme.secondaryText
        }
        AppButton {
            objectName: "audio-action"
            visible: !root.checking
            width: parent.width
            fullWidth: true
            label: root.permissionsGranted ? "检测音频" : "请求权限并检测"
            icon.name: root.permissionsGranted ? "graphic_eq" : "privacy"
            onClicked: root.permissionsGranted ? root.startCheck() : root.requestPermissions()
        }
    }
}
