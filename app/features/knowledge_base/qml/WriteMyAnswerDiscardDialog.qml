pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "放弃这段回答？": "继续写" keeps the view, "放弃" closes it; a tap outside is no answer.
AdaptiveAppDialog {
    id: root

    signal answered(bool discard)

    objectName: "write-my-answer-discard"
    initialFocusItem: keepWriting
    title: "放弃这段回答？"
    maxWidth: 440
    showCloseButton: false

    actions: [
        AppButton {
            id: keepWriting
            objectName: "write-my-answer-keep-writing"
            label: "继续写"
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: { root.close(); root.answered(false) }
        },
        AppButton {
            objectName: "write-my-answer-discard-confirm"
            label: "放弃"
            variant: AppButton.Variant.Danger
            compact: true
            onClicked: { root.close(); root.answered(true) }
        }
    ]

    Text {
        width: parent.width
        text: "写的内容还没存进知识库，关掉后不会保留。"
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
