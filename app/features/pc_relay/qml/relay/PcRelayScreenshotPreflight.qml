import QtQuick
import QtQuick.Layouts
import Velmotin.Core
import Velmotin.PcRelay

// The written-test relay's screen-recording permission: its status, why it is needed, and a button
// that checks again (granted) or asks for it.
Rectangle {
    id: root

    required property PcRelayViewModel viewModel
    readonly property PcRelayViewModel vm: root.viewModel

    objectName: "pc-relay-screenshot-preflight"
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        RowLayout {
            spacing: 8
            AppIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "desktop"; size: 20; color: AppTheme.ink }
            Text {
                Layout.fillWidth: true
                text: "屏幕录制权限"
                font: AppTheme.fixedFont(15, 600)
                color: AppTheme.ink
            }
            Text {
                objectName: "pc-relay-screenshot-permission-status"
                text: !root.vm.screenshotPermissionChecked ? "尚未检查" : (root.vm.screenshotPermissionGranted ? "已允许" : "需要授权")
                font: AppTheme.fixedFont(13, 600)
                color: !root.vm.screenshotPermissionChecked ? AppTheme.secondaryText
                                                            : (root.vm.screenshotPermissionGranted ? "#FF0A6E3A" : AppTheme.error)
            }
        }
        Text {
            Layout.fillWidth: true
            text: "电脑只会在手机发起请求时截取主屏并回传；笔试转发不会采集麦克风或系统声音。"
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: root.vm.screenshotErrorText !== ""
            text: root.vm.screenshotErrorText
            font: AppTheme.fixedFont(13)
            color: AppTheme.error
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "pc-relay-screenshot-permission-button"
            Layout.alignment: Qt.AlignRight
            compact: true
            variant: AppButton.Variant.Secondary
            label: root.vm.screenshotPermissionGranted ? "重新检查" : "允许并检查"
            icon.name: root.vm.screenshotPermissionGranted ? "sync" : "settings"
            loading: root.vm.screenshotCheckRunning
            onClicked: root.vm.screenshotPermissionGranted ? root.vm.checkScreenshots() : root.vm.requestScreenshots()
        }
    }
}
