pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.KnowledgeBase

// Write my answer as a dialog (expanded layouts, at most 640 × 700): a tap outside does not close
// it; its close button and Escape ask the state, which asks before dropping a written answer.
Item {
    id: root
    objectName: "write-my-answer-dialog-page"

    required property WriteMyAnswerState state

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true

    Component.onCompleted: dialog.open()

    Connections {
        target: root.state
        function onDiscardConfirmationRequested() { discard.open() }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "write-my-answer-dialog"
        title: "写我的回答"
        icon: "edit"
        iconColor: "#B0512E"
        maxWidth: 640
        maxHeight: 700
        closeAllowed: false
        barrierDismissible: false
        closePolicy: Popup.NoAutoClose
        closeToolTip: "关闭"
        onCloseRequested: root.state.requestClose()

        readonly property real windowHeight: parent ? parent.height : 0

        Shortcut {
            sequence: "Escape"
            enabled: dialog.visible && !discard.visible
            onActivated: root.state.requestClose()
        }

        actions: [
            Item {
                readonly property real footerWidth: Math.min(640, dialog.width) - 40
                implicitWidth: footerWidth
                implicitHeight: Math.max(saveButton.implicitHeight, capacity.implicitHeight)
                Item {
                    id: capacity
                    anchors.left: parent.left
                    anchors.right: saveButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: root.state.full ? notice.implicitHeight : usage.implicitHeight
                    height: implicitHeight
                    WriteMyAnswerFullNotice {
                        id: notice
                        visible: root.state.full
                        width: parent.width
                        onExpand: root.state.expandCapacity()
                    }
                    Text {
                        id: usage
                        objectName: "write-my-answer-usage"
                        visible: !root.state.full && root.state.usageText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.state.usageText
                        font.pixelSize: 12
                        color: "#46403A"
                    }
                }
                AppButton {
                    id: saveButton
                    objectName: "write-my-answer-save"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: "存进知识库"
                    icon.name: "book"
                    compact: true
                    loading: root.state.saving
                    hasAction: root.state.canSave
                    onClicked: root.state.save()
                }
            }
        ]

        WriteMyAnswerComposer {
            width: parent.width
            state: root.state
            minLines: dialog.windowHeight >= 720 ? 7 : 4
        }
    }

    WriteMyAnswerDiscardDialog {
        id: discard
        onAnswered: discard => root.state.answerDiscard(discard)
    }
}
