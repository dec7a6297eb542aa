pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// Write my answer as a full-screen page (compact and medium layouts): a close button and the title
// above the composer, the footer with the capacity line and "存进知识库" below.
Rectangle {
    id: root
    objectName: "write-my-answer-page"

    required property WriteMyAnswerState state

    color: "#FAF8F5"

    Shortcut {
        sequences: ["Escape", "Back"]
        onActivated: root.state.requestClose()
    }
    Connections {
        target: root.state
        function onDiscardConfirmationRequested() { discard.open() }
    }

    Item {
        id: bar
        width: parent.width
        height: 56
        AppIconButton {
            objectName: "write-my-answer-close"
            iconName: "close"
            iconColor: AppTheme.ink
            toolTip: "关闭"
            Accessible.name: "关闭"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.state.requestClose()
        }
        Text {
            anchors.centerIn: parent
            text: "写我的回答"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentWidth: width
        contentHeight: composer.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        WriteMyAnswerComposer {
            id: composer
            x: 20
            y: 12
            width: scroller.width - 40
            state: root.state
            minLines: 9
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 20
        width: parent.width - 40
        spacing: 10

        WriteMyAnswerFullNotice {
            visible: root.state.full
            width: parent.width
            onExpand: root.state.expandCapacity()
        }
        AppButton {
            objectName: "write-my-answer-save"
            label: "存进知识库"
            icon.name: "book"
            fullWidth: true
            width: parent.width
            loading: root.state.saving
            hasAction: root.state.canSave
            onClicked: root.state.save()
        }
        Item {
            visible: !root.state.full
            width: parent.width
            height: 18
            Text {
                objectName: "write-my-answer-usage"
                anchors.centerIn: parent
                visible: root.state.usageText !== ""
                text: root.state.usageText
                font.pixelSize: 12
                color: "#46403A"
            }
        }
    }

    WriteMyAnswerDiscardDialog {
        id: discard
        onAnswered: discard => root.state.answerDiscard(discard)
    }
}
