pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Sends the user to the system settings for the microphone permission: "设置" closes and asks
// the caller to open them (`openSettingsRequested`); "取消" only closes.
AdaptiveAppDialog {
    id: root
    objectName: "microphone-permission-dialog"

    signal openSettingsRequested()

    title: L.t("请求权限", "Require permission")
    icon: "shield"
    maxWidth: 500
    maxHeight: 760

    actions: [
        AppButton {
            objectName: "microphone-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "microphone-settings"
            label: L.t("设置", "Set")
            compact: true
            onClicked: {
                root.close()
                root.openSettingsRequested()
            }
        }
    ]

    Text {
        width: parent.width
        text: L.t("录制语音消息需要麦克风权限。请允许访问麦克风。", "You need to grant microphone permission to record audio messages.")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
    }
}
