pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The session's questions, newest at the end and followed while the user is there; a picked row
// goes to `selected(index)`. Unseen rows carry the "新" badge until they are picked. `questions` is
// a list model with the roles questionId, number and questionText (CopilotQuestionRowModel): rows
// that change in place keep the list where the user left it.
Item {
    id: root

    property var questions: null
    property int selectedIndex: -1
    property var unseenIds: []
    property string askingText

    readonly property int questionCount: root.questions ? root.questions.count : 0
    readonly property int rowCount: root.questionCount + (root.askingText.length > 0 ? 1 : 0)
    property int lastRowCount: 0

    signal selected(int index)

    objectName: "desktop-question-column"

    // The slot of a row's number: 26 wide, or as wide as two digits in the number's font with 5
    // after them, whichever is wider, so that a larger text scale moves the question aside instead
    // of running the number into it. A longer number widens its own row's slot.
    TextMetrics {
        id: twoDigits
        font.family: AppTheme.labelLarge.family
        font.pixelSize: AppTheme.labelLarge.pixelSize
        text: "00"
    }
    readonly property real numberSlot: Math.max(26, Math.ceil(twoDigits.advanceWidth) + 5)
    function numberSlotFor(number: Item): real {
        return Math.max(root.numberSlot, Math.ceil(number.implicitWidth) + 5)
    }

    onRowCountChanged: {
        if (root.rowCount !== root.lastRowCount) {
            root.lastRowCount = root.rowCount
            // Lay the new rows out now: the follow scroll reads the new content height.
            list.forceLayout()
            follow.markContentChanged()
        }
    }
    Component.onCompleted: {
        root.lastRowCount = root.rowCount
        if (root.rowCount > 0) {
            follow.markContentChanged()
        }
    }
    Component.onDestruction: follow.dispose()

    FollowTailController {
        id: follow
        objectName: "desktop-question-follow"
        list: list
    }

    Text {
        id: header
        objectName: "desktop-question-header"
        width: root.width
        text: L.t("本场问题 · ", "Questions · ") + root.rowCount
        font.family: AppTheme.titleSmall.family
        font.pixelSize: AppTheme.titleSmall.pixelSize
        font.weight: Font.DemiBold
        color: AppTheme.ink
    }

    Text {
        anchors.top: header.bottom
        anchors.topMargin: 16
        width: root.width
        visible: root.rowCount === 0
        text: L.t("暂无问答", "No content")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }

    ListView {
        id: list
        objectName: "desktop-question-list"
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: askingRow.top
        width: root.width
        visible: root.rowCount > 0
        clip: true
        spacing: 4
        bottomMargin: follow.pending ? 52 : 0
        boundsBehavior: Flickable.StopAtBounds
        model: root.questions
        delegate: T.AbstractButton {
            id: rowButton
            required property int index
            required property string questionId
            required property int number
            required property string questionText
            readonly property bool isSelected: rowButton.index === root.selectedIndex
            readonly property bool unseen: root.unseenIds.indexOf(rowButton.questionId) >= 0
            readonly property string trimmedText: rowButton.questionText.trim()
            objectName: "desktop-question-row-" + rowButton.index
            width: ListView.view.width
            implicitHeight: Math.max(44, rowText.implicitHeight + 20)
            focusPolicy: Qt.TabFocus
            Accessible.name: rowText.text
            // Its number and, while it is unseen, its "新" badge, as they show.
            Accessible.description: L.t("第 %1 题", "Question %1").arg(numberText.text) + (badge.visible ? L.t("，", ", ") + badgeText.text : "")
            // The question whose answer is shown is the list's selected row.
            Accessible.selectable: true
            Accessible.selected: rowButton.isSelected
            onClicked: root.selected(rowButton.index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: rowButton.isSelected ? AppTheme.white : rowButton.hovered ? "#F3EFEA" : "transparent"
                border.width: rowButton.isSelected ? 1 : 0
                border.color: AppTheme.border
                FocusRing { control: rowButton; shown: rowButton.visualFocus }
            }
            contentItem: Item {
                Text {
                    id: numberText
                    x: 10
                    y: 10
                    width: root.numberSlotFor(numberText)
                    text: String(rowButton.number).padStart(2, "0")
                    font.family: AppTheme.labelLarge.family
                    font.pixelSize: AppTheme.labelLarge.pixelSize
                    color: rowButton.isSelected ? AppTheme.accent : AppTheme.secondaryText
                }
                Text {
                    id: rowText
                    x: numberText.x + numberText.width + 4
                    y: 10
                    width: parent.width - x - 10 - (badge.visible ? badge.width + 6 : 0)
                    text: rowButton.trimmedText.length > 0 ? rowButton.trimmedText : L.t("等待问题内容", "Waiting for the question")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: AppTheme.bodyMedium.family
                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                    font.weight: rowButton.isSelected ? Font.DemiBold : Font.Normal
                    color: AppTheme.ink
                }
                Rectangle {
                    id: badge
                    objectName: "desktop-question-new-badge"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    y: 10
                    visible: rowButton.unseen && !rowButton.isSelected
                    width: badgeText.implicitWidth + 12
                    height: 20
                    radius: 10
                    color: "#F08A24"
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: L.t("新", "New")
                        font: AppTheme.labelSmall
                        color: "white"
                    }
                }
            }
        }
    }

    // The asking row: the number after the last question, a speaker mark and the text, not
    // tappable; under the list, so it stays in view while the interviewer asks.
    Item {
        id: askingRow
        objectName: "desktop-question-asking"
        visible: root.askingText.length > 0
        anchors.bottom: parent.bottom
        width: root.width
        height: visible ? 48 : 0
        Rectangle {
            y: 4
            width: parent.width
            height: 44
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: AppTheme.border
            Text {
                id: askingNumber
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: root.numberSlotFor(askingNumber)
                text: String(root.questionCount + 1).padStart(2, "0")
                font: AppTheme.labelLarge
                color: AppTheme.accent
            }
            AppIcon {
                id: askingIcon
                x: askingNumber.x + askingNumber.width + 4
                anchors.verticalCenter: parent.verticalCenter
                name: "volume_up"
                size: 16
                color: AppTheme.accent
            }
            Text {
                objectName: "desktop-question-asking-text"
                x: askingIcon.x + askingIcon.width + 6
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 10
                text: root.askingText
                elide: Text.ElideRight
                font: AppTheme.bodyMedium
                color: AppTheme.accent
            }
        }
    }

    FollowTailPill {
        objectName: "desktop-question-pill"
        visible: follow.pending
        anchors.horizontalCenter: list.horizontalCenter
        anchors.bottom: list.bottom
        anchors.bottomMargin: 8
        label: L.t("有新问题，回到底部", "New questions below")
        onClicked: follow.restoreFollowAndScroll()
    }
}
