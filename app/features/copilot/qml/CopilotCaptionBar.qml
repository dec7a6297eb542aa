pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// The phone layout's bottom bar: the newest transcript line or the transcription status; a tap
// opens the whole transcript. While live, a keyboard button for typing a question.
Rectangle {
    id: root

    property int lineCount: 0
    property string latestLine
    property string statusText
    property bool statusGood: false
    property bool showKeyboard: false
    property real bottomInset: 0

    signal tapped()
    signal keyboardRequested()

    objectName: "phone-caption-bar"
    implicitHeight: area.height + 20 + root.bottomInset
    color: AppTheme.white

    Rectangle { width: parent.width; height: 1; color: AppTheme.border }

    T.AbstractButton {
        id: area
        objectName: "phone-caption-tap"
        x: 16
        y: 10
        width: parent.width - 32 - (keyboard.visible ? keyboard.width + 8 : 0)
        // Taller with larger type: the count and the line stay inside the bar.
        height: Math.max(44, implicitContentHeight)
        focusPolicy: Qt.TabFocus
        Accessible.name: L.t("对话记录", "Transcript")
        // What the bar shows: the count and the newest line (or the status).
        Accessible.description: L.t(root.lineCount + " 句", root.lineCount + " lines") + L.t("，", ", ") + captionLine.text
        onClicked: root.tapped()
        background: FocusRing { control: area; shown: area.visualFocus }
        contentItem: Column {
            spacing: 4
            Row {
                spacing: 6
                Text { text: "〰"; font.pixelSize: 12; color: AppTheme.secondaryText }
                Text {
                    text: L.t("对话记录", "Transcript") + "  " + root.lineCount + L.t(" 句", " lines") + "  ⌃"
                    font: AppTheme.labelMedium
                    color: AppTheme.secondaryText
                }
            }
            Text {
                id: captionLine
                objectName: "phone-caption-line"
                width: area.width
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: root.statusText.length > 0 ? root.statusText
                      : root.latestLine.length > 0 ? root.latestLine : L.t("还没有听到对话", "Nothing heard yet")
                color: root.statusText.length > 0 ? (root.statusGood ? "#1F8A4C" : "#B7791F")
                       : root.latestLine.length > 0 ? AppTheme.ink : AppTheme.secondaryText
                font: AppTheme.bodyMedium
                Accessible.role: root.statusText.length > 0 ? Accessible.AlertMessage : Accessible.StaticText
                Accessible.name: captionLine.text
            }
        }
    }

    T.AbstractButton {
        id: keyboard
        objectName: "phone-keyboard"
        visible: root.showKeyboard
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 10
        width: 44
        height: 44
        focusPolicy: Qt.TabFocus
        Accessible.name: L.t("输入问题", "Type a question")
        AppToolTip {
            visible: keyboard.hovered
            text: L.t("输入问题", "Type a question")
        }
        onClicked: root.keyboardRequested()
        background: Rectangle {
            radius: 10
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            FocusRing { control: keyboard; shown: keyboard.visualFocus }
        }
        contentItem: Text {
            text: "⌨"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 22
            color: AppTheme.ink
        }
    }
}
