pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Updates

// The update dialog where the application cannot update itself: the message and versions, and
// "立即更新" to the download page. A tap outside never closes it; the back action and Escape close
// an optional update only.
Item {
    id: root
    objectName: "plain-update-page"

    required property PlainUpdateContent content

    readonly property bool overlaysPage: true

    Component.onCompleted: dialog.open()

    Connections {
        target: root.content
        function onCloseRequested() { dialog.close() }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "plain-update-popup"
        title: root.content.messageTitle !== "" ? root.content.messageTitle : L.t("有新版本可用", "New version available")
        maxWidth: 480
        showCloseButton: false
        barrierDismissible: false
        closeAllowed: false
        // The back action and Escape close an optional update, answering no.
        closePolicy: root.content.forced ? Popup.NoAutoClose : Popup.CloseOnEscape
        onClosed: root.content.dismiss()

        Column {
            objectName: "plain-update-dialog"
            width: parent.width
            spacing: 12

            Text {
                objectName: "plain-update-message"
                visible: root.content.messageBody !== ""
                width: parent.width
                text: root.content.messageBody
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
            Text {
                objectName: "plain-update-versions"
                width: parent.width
                text: root.content.versionLine
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                topPadding: 4

                AppButton {
                    objectName: "plain-update-cancel"
                    visible: !root.content.forced
                    variant: AppButton.Variant.Text
                    compact: true
                    label: L.t("取消", "Cancel")
                    onClicked: root.content.dismiss()
                }
                AppButton {
                    objectName: "plain-update-now"
                    compact: true
                    label: L.t("立即更新", "Update now")
                    onClicked: root.content.updateNow()
                }
            }
        }
    }
}
