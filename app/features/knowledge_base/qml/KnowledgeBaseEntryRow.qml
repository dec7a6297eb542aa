pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One entry of the list: an icon, the question (two lines at most), the answer preview and the
// "更多" button of the list's menu. A tap opens the entry.
T.ItemDelegate {
    id: root

    required property int index
    required property string entryId
    required property string question
    required property string preview
    property int answerMaxLines: 2
    property real inset: 20

    // The "更多" button: the list opens its one menu at `anchor`.
    signal menuRequested(string entryId, Item anchor)

    objectName: "knowledge-base-item-" + root.entryId
    implicitHeight: content.implicitHeight + 33
    padding: 0
    // Reached by Tab like the resume rows, named by its question and described by the answer's
    // preview it shows.
    focusPolicy: Qt.TabFocus
    Accessible.name: root.question
    Accessible.description: root.preview

    background: Rectangle {
        color: root.down ? "#F3EFEA" : (root.hovered ? "#F8F5F1" : "transparent")
        FocusRing { control: root; shown: root.visualFocus }
        Rectangle { anchors.bottom: parent.bottom; x: root.inset; width: parent.width - 2 * root.inset; height: 1; color: AppTheme.border }
    }

    contentItem: Item {
        Row {
            id: content
            x: root.inset
            y: 16
            width: root.width - 2 * root.inset - menuButton.width
            spacing: 12
            AppIcon { id: icon; name: "article"; size: 18; color: AppTheme.secondaryText }
            Column {
                width: parent.width - icon.width - 12
                spacing: 4
                Text {
                    width: parent.width
                    text: root.question
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(15, 600)
                    color: AppTheme.ink
                }
                Text {
                    visible: root.preview !== ""
                    width: parent.width
                    text: root.preview
                    maximumLineCount: root.answerMaxLines
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                }
            }
        }
        AppIconButton {
            id: menuButton
            objectName: "knowledge-base-item-menu"
            anchors.right: parent.right
            anchors.rightMargin: root.inset - 8
            y: 12
            iconName: "more_vert"
            toolTip: "更多"
            // Each row's button names its row: a list of buttons all called "更多" tells a screen
            // reader's user nothing. "更多" is Chinese in both languages, as its tooltip.
            Accessible.name: "更多 " + root.question
            onClicked: root.menuRequested(root.entryId, menuButton)
        }
    }
}
