pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The session's questions in a phone sheet; choosing one calls `chosen(index)`. `questions` is a
// list model with the roles number, questionText and firstSeen (CopilotQuestionRowModel).
CopilotPhoneSheet {
    id: root

    property var questions: null
    property int currentIndex: -1
    readonly property int questionCount: root.questions ? root.questions.count : 0

    signal chosen(int index)

    objectName: "phone-question-sheet"
    title: L.t("本场问题", "Questions")
    subtitle: root.questionCount + L.t(" 题", " questions")
    bodyHeight: root.questionCount === 0 ? 80 : Math.min(list.contentHeight, list.height)
    scrollingBody: list

    // Once per opening, after its first frame: the current row sits 40 % down the visible height,
    // without animation. Later changes of the list do not move it.
    // The rows that arrived while the sheet was closed are laid out before it shows.
    onAboutToShow: list.forceLayout()
    onOpened: Qt.callLater(root.revealCurrent)

    function revealCurrent(): void {
        if (root.currentIndex < 0 || root.currentIndex >= root.questionCount) {
            return
        }
        list.positionViewAtIndex(root.currentIndex, ListView.Beginning)
        const row = list.itemAtIndex(root.currentIndex)
        if (!row) {
            return
        }
        const top = list.originY
        const bottom = Math.max(top, list.originY + list.contentHeight - list.height)
        list.contentY = Math.min(bottom, Math.max(top, row.y - 0.4 * (list.height - row.height)))
    }

    Text {
        visible: root.questionCount === 0
        anchors.centerIn: parent
        text: L.t("暂无问答", "No content")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }
    ListView {
        id: list
        objectName: "phone-question-list"
        width: parent.width
        height: root.maxBodyHeight
        clip: true
        spacing: 4
        model: root.questions
        delegate: T.AbstractButton {
            id: row
            required property int index
            required property int number
            required property string questionText
            required property string firstSeen
            readonly property bool isSelected: row.index === root.currentIndex
            readonly property bool latest: row.index === root.questionCount - 1
            objectName: "phone-question-row-" + row.index
            Accessible.name: questionText.text
            // What the row shows beside the question, as the desktop list reads it: its number,
            // when it was heard, "正在看" on the question whose answer is shown, "最新".
            Accessible.description: [L.t("第 %1 题", "Question %1").arg(String(row.number).padStart(2, "0")), row.firstSeen,
                                     row.isSelected ? L.t("正在看", "Viewing") : "", row.latest ? L.t("最新", "Latest") : ""]
                                    .filter(part => part.length > 0).join(L.t("，", ", "))
            // The question whose answer is shown is the list's selected row.
            Accessible.selectable: true
            Accessible.selected: row.isSelected
            x: 12
            width: ListView.view.width - 24
            implicitHeight: rowColumn.implicitHeight + 20
            onClicked: root.chosen(row.index)
            background: Rectangle {
                radius: 12
                color: row.isSelected ? AppTheme.pageBackground : "transparent"
                border.width: row.isSelected ? 1 : 0
                border.color: AppTheme.border
            }
            contentItem: Item {
                Text {
                    x: 8
                    y: 10
                    width: 34
                    text: String(row.number).padStart(2, "0")
                    font: AppTheme.labelLarge
                    color: row.isSelected ? AppTheme.accent : AppTheme.secondaryText
                }
                Column {
                    id: rowColumn
                    x: 46
                    y: 10
                    width: parent.width - 56
                    spacing: 4
                    Text {
                        id: questionText
                        width: parent.width
                        text: row.questionText.length > 0 ? row.questionText : L.t("等待问题内容", "Waiting for the question")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font.family: AppTheme.bodyLarge.family
                        font.pixelSize: 16
                        font.weight: row.isSelected ? Font.DemiBold : Font.Normal
                        color: AppTheme.ink
                    }
                    Row {
                        spacing: 8
                        Text { visible: text.length > 0; text: row.firstSeen; font: AppTheme.labelSmall; color: AppTheme.secondaryText }
                        Text { visible: row.isSelected; text: L.t("正在看", "Viewing"); font: AppTheme.labelSmall; color: AppTheme.accent }
                        Rectangle {
                            objectName: "phone-question-latest"
                            visible: row.latest
                            width: latestText.implicitWidth + 10
                            height: 18
                            radius: 9
                            color: "#E7F5EC"
                            Text { id: latestText; anchors.centerIn: parent; text: L.t("最新", "Latest"); font: AppTheme.labelSmall; color: "#1F8A4C" }
                        }
                    }
                }
            }
        }
    }
}
