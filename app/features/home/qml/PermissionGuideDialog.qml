pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// The capture permissions needed before the first start on this computer: screen recording (the
// advanced mode only) and the microphone, each granted or with its "去打开". The guide re-checks
// them while the dialog is open, so the cards follow the system's settings by themselves. "继续"
// (once everything is granted) answers true, "取消" false; a tap outside does nothing and there is
// no close button.
ChecksDialog {
    id: root

    required property PermissionGuide guide

    objectName: "permission-guide"
    title: root.guide.title
    subtitle: "只在这台电脑第一次开始时出现。"
    maxWidth: 600
    showCloseButton: false

    function answer(proceed: bool): void {
        root.close()
        root.guide.answer(proceed)
    }

    actions: [
        AppButton {
            objectName: "permission-guide-cancel"
            compact: true
            variant: AppButton.Variant.Text
            label: "取消"
            onClicked: root.answer(false)
        },
        AppButton {
            objectName: "permission-guide-continue"
            compact: true
            label: "继续"
            hasAction: root.guide.canContinue
            onClicked: root.answer(true)
        }
    ]

    // Hidden from elsewhere (the screen going away answers for the user).
    Connections {
        target: root.guide
        function onShownChanged() {
            if (!root.guide.shown)
                root.close()
        }
    }

    PermissionCard {
        objectName: "permission-guide-screen"
        visible: root.guide.advanced
        width: parent.width
        title: "屏幕录制"
        iconName: "desktop"
        line: root.guide.screenCaptureLine
        granted: root.guide.screenCaptureGranted
        onRequested: root.guide.requestScreenCapture()
    }
    PermissionCard {
        objectName: "permission-guide-microphone"
        width: parent.width
        title: "麦克风"
        iconName: "mic"
        line: root.guide.microphoneLine
        granted: root.guide.microphoneGranted
        onRequested: root.guide.requestMicrophone()
    }
    Text {
        objectName: "permission-guide-note"
        visible: root.guide.note !== ""
        width: parent.width
        text: root.guide.note
        font: AppTheme.bodySmall
        color: AppTheme.secondaryText
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
}
