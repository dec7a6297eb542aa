pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Resumes

// The hand-off gate's question when the latest changes of a resume failed to save. Only
// "重试保存" answers yes; "取消", the close button, Escape and a tap outside answer no. Texts follow
// the language setting.
//
// A resume screen: `ResumeSaveGateDialog { gate: <ResumeSaveGate> }`; it opens itself when the gate
// asks and hands the answer back to it.
AdaptiveAppDialog {
    id: root
    objectName: "resume-save-gate-dialog"

    property ResumeSaveGate gate
    property bool answeredRetry: false

    title: L.t("最新修改还没有保存", "Your latest changes are not saved")
    icon: "warning"
    iconColor: AppTheme.error
    maxWidth: 440
    closeToolTip: L.t("关闭", "Close")

    // The barrier: the dark ink at 24 %, named for screen readers as what a tap on it does.
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.24)
        Accessible.role: Accessible.Button
        Accessible.name: L.t("取消", "Cancel")
    }

    Connections {
        target: root.gate
        function onConfirmationNeeded() {
            root.answeredRetry = false
            root.open()
        }
    }
    onClosed: {
        if (root.gate)
            root.gate.answer(root.answeredRetry)
    }

    actions: [
        AppButton {
            objectName: "resume-save-gate-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "resume-save-gate-retry"
            label: L.t("重试保存", "Retry save")
            compact: true
            onClicked: {
                root.answeredRetry = true
                root.close()
            }
        }
    ]

    Text {
        objectName: "resume-save-gate-message"
        width: parent.width
        text: L.t("请先重试保存，再开始分析，避免报告遗漏刚才的修改。",
                  "Retry saving before analysis so the report includes your latest edits.")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
