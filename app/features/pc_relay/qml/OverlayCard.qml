pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.PcRelay

// The floating card of the overlay: the question's position and title, the answer (Markdown) in
// a scrolling area, and the native side's shortcut hint.
Rectangle {
    id: root

    required property OverlayContentViewModel viewModel

    objectName: "overlay-card"
    color: Qt.rgba(0, 0, 0, 0.62)
    radius: 16

    Connections {
        target: root.viewModel
        function onScrollToTopRequested() {
            answerArea.contentY = 0;
        }
        function onScrollByRequested(dy: real) {
            const range = Math.max(0, answerArea.contentHeight - answerArea.height);
            const target = Math.min(range, Math.max(0, answerArea.contentY + dy * answerArea.height * 0.6));
            if (target !== answerArea.contentY)
                answerArea.contentY = target;
        }
    }

    // Dragging anywhere on the header moves the overlay window (the native side does it).
    T.AbstractButton {
        id: header
        objectName: "overlay-card-header"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        height: headerRow.height + 10
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Grip
        Accessible.name: "拖动悬浮窗"
        Accessible.description: root.viewModel.title
        onClicked: root.viewModel.startDragging()

        DragHandler {
            target: null
            onActiveChanged: if (active) root.viewModel.startDragging()
        }

        Rectangle {
            id: accentBar
            width: 24
            height: 3
            radius: 1.5
            color: AppTheme.accent
        }

        Row {
            id: headerRow
            anchors { left: parent.left; right: parent.right; top: accentBar.bottom; topMargin: 6 }
            spacing: 8

            Text {
                id: position
                objectName: "overlay-card-position"
                visible: root.viewModel.showsPosition
                text: root.viewModel.positionText
                color: AppTheme.accent
                font.bold: true
                font.pixelSize: 14
            }
            Rectangle {
                visible: position.visible
                width: 1
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(1, 1, 1, 0.3)
            }
            Text {
                objectName: "overlay-card-title"
                width: headerRow.width - (position.visible ? position.width + 17 : 0) - (liveDot.visible ? liveDot.width + 8 : 0)
                text: root.viewModel.title
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: liveDot
                objectName: "overlay-card-live"
                visible: root.viewModel.isLive
                width: 8
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: AppTheme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: "直播中"
            }
        }
    }

    Flickable {
        id: answerArea
        objectName: "overlay-card-answer-area"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: footer.top; margins: 16 }
        visible: root.viewModel.answer.length > 0
        clip: true
        contentWidth: width
        contentHeight: answerText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        // A template drawn here: the overlay's engine reads only the C++ types of Velmotin.Core.
        ScrollBar.vertical: T.ScrollBar {
            policy: ScrollBar.AlwaysOn
            width: 3
            contentItem: Rectangle { implicitWidth: 3; radius: 1.5; color: Qt.rgba(1, 1, 1, 0.45) }
        }

        Text {
            id: answerText
            objectName: "overlay-card-answer"
            width: answerArea.width - 8
            text: root.viewModel.answerMarkdown
            textFormat: Text.MarkdownText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 15
            lineHeight: 1.4
        }
    }

    Text {
        objectName: "overlay-card-waiting"
        anchors.centerIn: answerArea
        visible: !answerArea.visible
        text: "等待面试答案…"
        color: Qt.rgba(1, 1, 1, 0.6)
        font.pixelSize: 14
    }

    Text {
        id: footer
        objectName: "overlay-card-hint"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        text: "⌃⌥⌘   ←→ 切题    ↑↓ 滚动    =− 缩放"
        color: Qt.rgba(1, 1, 1, 0.5)
        font.pixelSize: 11
        elide: Text.ElideRight
    }
}
