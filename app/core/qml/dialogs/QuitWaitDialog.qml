pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core

// What the window shows while the program's end waits for the user's writes to reach the cloud
// (QuitAfterWrites): the wait, with a way to stay; then, when they take long or one fails, the
// question whether to quit anyway. It opens anew at each step, so that a screen reader hears it.
// Closing it (its close button, Escape) is staying.
AdaptiveAppDialog {
    id: root

    required property QuitAfterWrites quit

    readonly property int phase: root.quit ? root.quit.phase : QuitAfterWrites.None
    readonly property bool asking: root.phase === QuitAfterWrites.Overdue || root.phase === QuitAfterWrites.Failed
    // Closed by the program itself (a step that follows, the wait that ended): no answer of the user's.
    property bool closingItself: false

    objectName: "quit-wait-dialog"
    maxWidth: 460
    icon: root.asking ? "warning" : "cloud"
    iconColor: root.asking ? AppTheme.error : AppTheme.accent
    closePolicy: Popup.CloseOnEscape
    initialFocusItem: root.phase === QuitAfterWrites.Overdue ? keepWaitingButton : stayButton
    title: {
        switch (root.phase) {
        case QuitAfterWrites.Overdue:
            return L.t("保存还没有完成", "Your changes are not saved yet")
        case QuitAfterWrites.Failed:
            return L.t("修改没有保存", "Your changes were not saved")
        default:
            return L.t("正在保存修改", "Saving your changes")
        }
    }

    function follow() {
        if (root.opened || root.visible) {
            root.closingItself = true
            root.close()
            root.closingItself = false
        }
        if (root.phase !== QuitAfterWrites.None)
            root.open()
    }

    // Once the step's texts and choices are bound: the focus goes to a choice that shows.
    onPhaseChanged: Qt.callLater(root.follow)
    Component.onCompleted: root.follow()
    onClosed: {
        if (!root.closingItself && root.phase !== QuitAfterWrites.None)
            root.quit.stay()
    }

    actions: [
        AppButton {
            objectName: "quit-wait-quit-anyway"
            visible: root.asking
            label: L.t("仍然退出", "Quit anyway")
            variant: AppButton.Variant.Danger
            compact: true
            onClicked: root.quit.quitAnyway()
        },
        AppButton {
            id: keepWaitingButton
            objectName: "quit-wait-keep-waiting"
            visible: root.phase === QuitAfterWrites.Overdue
            label: L.t("继续等待", "Keep waiting")
            variant: AppButton.Variant.Primary
            compact: true
            onClicked: root.quit.keepWaiting()
        },
        AppButton {
            id: stayButton
            objectName: "quit-wait-stay"
            visible: root.phase !== QuitAfterWrites.Overdue
            label: L.t("取消退出", "Don't quit")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.quit.stay()
        }
    ]

    Row {
        width: parent.width
        spacing: 12

        Spinner {
            id: spinner
            visible: root.phase === QuitAfterWrites.Saving
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            color: AppTheme.accent
        }
        Text {
            objectName: "quit-wait-message"
            width: parent.width - (spinner.visible ? spinner.width + parent.spacing : 0)
            text: {
                switch (root.phase) {
                case QuitAfterWrites.Overdue:
                    return L.t("网络较慢，你的修改还没有保存到云端。现在退出，这些修改可能会丢失。",
                               "The network is slow and your changes have not reached the cloud yet. If you quit now, they may be lost.")
                case QuitAfterWrites.Failed:
                    return L.t("你的修改没能保存到云端。现在退出，这些修改会丢失；留下来可以再次保存。",
                               "Your changes could not be saved to the cloud. If you quit now, they will be lost; stay to save them again.")
                default:
                    return L.t("你的修改正在保存到云端，保存完成后砺言会自动退出。",
                               "Your changes are being saved to the cloud. Vantorel quits as soon as they are saved.")
                }
            }
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
        }
    }
}
