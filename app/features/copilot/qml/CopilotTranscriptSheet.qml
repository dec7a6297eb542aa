pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The whole transcript in a phone sheet, following its end while the user is within 24 of it. A
// tapped line offers "send as a question" (while live) and "copy". `lines` is a list model with the
// roles lineId, lineText, secondaryText, speaker and firstSeen (CopilotTranscriptRowModel).
CopilotPhoneSheet {
    id: root

    property var lines: null
    readonly property int lineCount: root.lines ? root.lines.count : 0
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
    subtitle: root.lineCount + L.t(" 句", " lines")
    bodyHeight: root.lineCount === 0 ? 80 : Math.min(list.contentHeight, list.height) + listening.height
    scrollingBody: list

    // The lines that arrived while the sheet was closed are laid out before it shows.
    onAboutToShow: list.forceLayout()
    onOpened: {
        root.followTail = true
        root.lastCount = root.lineCount
        Qt.callLater(list.positionViewAtEnd)
    }
    onClosed: root.selectedId = ""
    onLineCountChanged: {
        if (root.lineCount !== root.lastCount) {
            root.lastCount = root.lineCount
            if (root.followTail) {
                Qt.callLater(list.positionViewAtEnd)
            }
        }
    }

    Text {
        visible: root.lineCount === 0
        anchors.centerIn: parent
        text: L.t("还没有听到对话", "Nothing heard yet")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }
    Row {
        id: listening
        objectName: "phone-transcript-listening"
        visible: root.live && root.lineCount > 0
        y: Math.min(list.contentHeight, list.height)
        x: 76
        height: visible ? 36 : 0
        spacing: 6
        Text { anchors.verticalCenter: parent.verticalCenter; text: "〰"; color: AppTheme.secondaryText }
        Text { anchors.verticalCenter: parent.verticalCenter; text: L.t("正在听", "Listening"); font: AppTheme.bodySmall; color: AppTheme.secondaryText }
    }
    ListView {
        id: list
        objectName: "phone-transcript-list"
        width: parent.width
        height: root.maxBodyHeight - listening.height
        visible: root.lineCount > 0
        clip: true
        spacing: 4
        model: root.lines
        onContentYChanged: root.followTail = list.contentY >= list.originY + list.contentHeight - list.height - 24
        delegate: T.AbstractButton {
            id: row
            required property int index
            required property string lineId
            required property string lineText
            required property string secondaryText
            required property string speaker
            required property string firstSeen
            readonly property bool isSelected: row.lineId === root.selectedId
            objectName: "phone-transcript-row-" + row.index
            // Who spoke and when, as the row draws them before the line; a translation under it
            // describes it.
            Accessible.name: [row.speaker.length > 0 ? (row.speaker === "interviewer" ? L.t("面试官", "Interviewer") : L.t("你", "You")) : "",
                              row.firstSeen, row.lineText].filter(part => part.length > 0).join(L.t("，", ", "))
            Accessible.description: row.secondaryText
            x: 12
            width: ListView.view.width - 24
            implicitHeight: rowColumn.implicitHeight + 20
            onClicked: root.selectedId = row.isSelected ? "" : row.lineId
            background: Rectangle {
                radius: 12
                color: row.isSelected ? AppTheme.pageBackground : "transparent"
                border.width: row.isSelected ? 1 : 0
                border.color: AppTheme.border
            }
            contentItem: Item {
                Text { x: 8; y: 12; width: 52; text: row.firstSeen; font: AppTheme.labelSmall; color: AppTheme.secondaryText }
                Column {
                    id: rowColumn
                    x: 64
                    y: 10
                    width: parent.width - 72
                    spacing: 4
                    Text {
                        visible: row.speaker.length > 0
                        text: row.speaker === "interviewer" ? L.t("面试官", "Interviewer") : L.t("你", "You")
                        font: AppTheme.labelSmall
                        color: row.speaker === "interviewer" ? "#1F8A4C" : AppTheme.accent
                    }
                    Text { width: parent.width; text: row.lineText; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 16; color: AppTheme.ink }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: row.secondaryText
                        textFormat: Text.PlainText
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
                            onClicked: root.sendRequested(row.lineText)
                        }
                        AppButton {
                            objectName: "phone-transcript-copy"
                            compact: true
                            variant: AppButton.Variant.Secondary
                            label: L.t("复制", "Copy")
                            onClicked: root.copyRequested(row.lineText)
                        }
                    }
                }
            }
        }
    }
}
