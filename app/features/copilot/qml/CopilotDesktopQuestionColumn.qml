pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The session's questions, newest at the end and followed while the user is there; a picked row
// goes to `selected(index)`. Unseen rows carry the "新" badge until they are picked.
Item {
    id: root

    property var questions: []
    property int selectedIndex: -1
    property var unseenIds: []
    property string askingText

    readonly property int rowCount: root.questions.length + (root.askingText.length > 0 ? 1 : 0)
    property int lastRowCount: 0

    signal selected(int index)

    objectName: "desktop-question-column"

    onRowCountChanged: {
        if (root.rowCount !== root.lastRowCount) {
            root.lastRowCount = root.rowCount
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
        anchors.bottom: parent.bottom
        width: root.width
        visible: root.rowCount > 0
        clip: true
        spacing: 4
        bottomMargin: follow.pending ? 52 : 0
        boundsBehavior: Flickable.StopAtBounds
        model: root.rowCount
        delegate: T.AbstractButton {
            id: rowButton
            required property int index
            readonly property bool asking: rowButton.index >= root.questions.length
            readonly property var question: rowButton.asking ? null : root.questions[rowButton.index]
            readonly property bool isSelected: rowButton.index === root.selectedIndex
            readonly property bool unseen: !!rowButton.question && root.unseenIds.indexOf(rowButton.question.id) >= 0
            readonly property string trimmedText: rowButton.question ? rowButton.question.question.trim() : root.askingText
            objectName: "desktop-question-row-" + rowButton.index
            width: ListView.view.width
            implicitHeight: Math.max(44, rowText.implicitHeight + 20)
            enabled: !rowButton.asking
            focusPolicy: Qt.TabFocus
            Accessible.name: rowText.text
            onClicked: root.selected(rowButton.index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: rowButton.isSelected ? AppTheme.white : rowButton.hovered ? "#F3EFEA" : "transparent"
                border.width: rowButton.isSelected || rowButton.asking ? 1 : 0
                border.color: AppTheme.border
                FocusRing { control: rowButton; shown: rowButton.visualFocus }
            }
            contentItem: Item {
                Text {
                    x: 10
                    y: 10
                    width: 26
                    text: String(rowButton.question ? rowButton.question.number : rowButton.index + 1).padStart(2, "0")
                    font.family: AppTheme.labelLarge.family
                    font.pixelSize: AppTheme.labelLarge.pixelSize
                    color: rowButton.isSelected || rowButton.asking ? AppTheme.accent : AppTheme.secondaryText
                }
                Text {
                    id: rowText
                    x: 40
                    y: 10
                    width: parent.width - 50 - (badge.visible ? badge.width + 6 : 0)
                    text: rowButton.trimmedText.length > 0 ? rowButton.trimmedText : L.t("等待问题内容", "Waiting for the question")
                    wrapMode: rowButton.asking ? Text.NoWrap : Text.Wrap
                    maximumLineCount: rowButton.asking ? 1 : 3
                    elide: Text.ElideRight
                    font.family: AppTheme.bodyMedium.family
                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                    font.weight: rowButton.isSelected ? Font.DemiBold : Font.Normal
                    color: rowButton.asking ? AppTheme.accent : AppTheme.ink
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
