pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The whole transcript in a phone sheet, following its end while the user is within 24 of it. A
// tapped line offers "send as a question" (while live) and "copy".
CopilotPhoneSheet {
    id: root

    property var lines: []
    property bool live: false
    // The owner handles sendRequested: only then, and while live, can a line be sent as a question.
    property bool hasSendAction: false
    property string selectedId
    property bool followTail: true
    property int lastCount: 0

    signal sendRequested(string text)
    signal copyRequested(string text)

    objectName: "phone-transcript-sheet"
    title: L.t("对话记录", "Transcript")
    subtitle: root.lines.length + L.t(" 句", " lines")
    bodyHeight: root.lines.length === 0 ? 80 : list.contentHeight + listening.height

    onOpened: {
        root.followTail = true
        root.lastCount = root.lines.length
        Qt.callLater(list.positionViewAtEnd)
    }
    onClosed: root.selectedId = ""
    onLinesChanged: {
        if (root.lines.length !== root.lastCount) {
            root.lastCount = root.lines.length
            if (root.followTail) {
                Qt.callLater(list.positionViewAtEnd)
            }
        }
    }

    Text {
        visible: root.lines.length === 0
        anchors.centerIn: parent
        text: L.t("还没有听到对话", "Nothing heard yet")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }
    Row {
        id: listening
        objectName: "phone-transcript-listening"
        visible: root.live && root.lines.length > 0
        anchors.bottom: parent.bottom
        x: 76
        height: visible ? 36 : 0
        spacing: 6
        Text { anchors.verticalCenter: parent.verticalCenter; text: "〰"; color: AppTheme.secondaryText }
        Text { anchors.verticalCenter: parent.verticalCenter; text: L.t("正在听", "Listening"); font: AppTheme.bodySmall; color: AppTheme.secondaryText }
    }
    ListView {
        id: list
        objectName: "phone-transcript-list"
        anchors.top: parent.top
        anchors.bottom: listening.top
        width: parent.width
        visible: root.lines.length > 0
        clip: true
        spacing: 4
        model: root.lines
        onContentYChanged: root.followTail = list.contentY >= list.originY + list.contentHeight - list.height - 24
        delegate: T.AbstractButton {
            id: row
            required property var modelData
            required property int index
            readonly property bool isSelected: row.modelData.id === root.selectedId
            objectName: "phone-transcript-row-" + row.index
            Accessible.name: row.modelData.text
            x: 12
            width: ListView.view.width - 24
            implicitHeight: rowColumn.implicitHeight + 20
            onClicked: root.selectedId = row.isSelected ? "" : row.modelData.id
            background: Rectangle {
                radius: 12
                color: row.isSelected ? AppTheme.pageBackground : "transparent"
                border.width: row.isSelected ? 1 : 0
                border.color: AppTheme.border
            }
            contentItem: Item {
                Text { x: 8; y: 12; width: 52; text: row.modelData.firstSeen; font: AppTheme.labelSmall; color: AppTheme.secondaryText }
                Column {
                    id: rowColumn
                    x: 64
                    y: 10
                    width: parent.width - 72
                    spacing: 4
                    Text {
                        visible: row.modelData.speaker.length > 0
                        text: row.modelData.speaker === "interviewer" ? L.t("面试官", "Interviewer") : L.t("你", "You")
                        font: AppTheme.labelSmall
                        color: row.modelData.speaker === "interviewer" ? "#1F8A4C" : AppTheme.accent
                    }
                    Text { width: parent.width; text: row.modelData.text; wrapMode: Text.Wrap; font.pixelSize: 16; color: AppTheme.ink }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: row.modelData.secondaryText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: AppTheme.secondaryText
                    }
                    Flow {
                        visible: row.isSelected
                        width: parent.width
                        spacing: 8
                        AppButton {
                            objectName: "phone-transcript-send"
                            visible: root.live && root.hasSendAction
                            compact: true
                            label: L.t("当问题发送，出答案", "Answer this as a question")
                            onClicked: root.sendRequested(row.modelData.text)
                        }
                        AppButton {
                            objectName: "phone-transcript-copy"
                            compact: true
                            variant: AppButton.Variant.Secondary
                            label: L.t("复制", "Copy")
                            onClicked: root.copyRequested(row.modelData.text)
                        }
                    }
                }
            }
        }
    }
}
