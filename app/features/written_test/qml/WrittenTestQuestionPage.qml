pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.WrittenTest

// One question of the pager: the question card (its image at 16:9), then the answer card, or a
// "generating" card while the answer is still empty. A long press on the answer offers copying.
Flickable {
    id: root
    objectName: "written-test-page"

    required property int index
    required property string questionImg
    required property string answer
    required property var image
    required property string imageError

    // A long press on the answer card at (x, y) of this page.
    signal longPressed(string text, real x, real y)

    contentWidth: width
    contentHeight: column.implicitHeight + 120
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    clip: true

    Column {
        id: column
        // A readable column on a wide window.
        width: Math.min(root.width - 32, 760)
        x: (root.width - width) / 2
        y: 16
        spacing: 16

        // The question.
        Rectangle {
            objectName: "written-test-question-card"
            visible: root.questionImg !== ""
            width: parent.width
            height: visible ? questionHeader.height + imageBox.height : 0
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            clip: true

            Item {
                id: questionHeader
                width: parent.width
                height: 48
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    AppIcon { name: "code"; size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: L.t("题目", "Question")
                        font: AppTheme.fixedFont(15, 600)
                        color: AppTheme.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                AppBadge {
                    objectName: "written-test-question-number"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    label: "#" + (root.index + 1)
                }
            }
            Rectangle {
                id: imageBox
                anchors.top: questionHeader.bottom
                width: parent.width
                height: width * 9 / 16
                color: AppTheme.pageBackground
                QuestionImageItem {
                    objectName: "written-test-question-image"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: root.imageError === ""
                    image: root.image
                    Accessible.role: Accessible.Graphic
                    Accessible.name: L.t("题目截图", "Question screenshot")
                }
                Text {
                    objectName: "written-test-image-error"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: root.imageError !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.imageError === "" ? "" : root.imageError.split("\t")[L.zh ? 0 : 1]
                    color: AppTheme.error
                    font: AppTheme.bodyMedium
                }
            }
        }

        // The answer so far.
        Rectangle {
            id: answerCard
            objectName: "written-test-answer-card"
            visible: root.answer !== ""
            width: parent.width
            height: visible ? answerHeader.height + answerView.height + 16 : 0
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            Accessible.role: Accessible.Pane
            Accessible.name: L.t("答案", "Answer")
            Accessible.description: L.t("长按复制或选择文字", "Long-press to copy or select text")
            // Screen readers, voice control and the keyboard's menu key open the same menu as a
            // long press, at the card's middle.
            Accessible.onPressAction: answerCard.openMenu()
            activeFocusOnTab: true
            Keys.onMenuPressed: answerCard.openMenu()

            function openMenu() {
                root.longPressed(root.answer, answerCard.x + answerCard.width / 2 + column.x,
                                 answerCard.y + answerCard.height / 2 + column.y - root.contentY)
            }

            TapHandler {
                objectName: "written-test-answer-press"
                onLongPressed: root.longPressed(root.answer, answerCard.x + point.position.x + column.x,
                                                answerCard.y + point.position.y + column.y - root.contentY)
            }

            Item {
                id: answerHeader
                width: parent.width
                height: 48
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    AppIcon { name: "lightbulb"; size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: L.t("答案", "Answer")
                        font: AppTheme.fixedFont(15, 600)
                        color: AppTheme.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    // The small mark of generated content.
                    AppBadge {
                        objectName: "written-test-ai-tag"
                        anchors.verticalCenter: parent.verticalCenter
                        label: L.t("AI 生成", "AI")
                        icon: "auto_awesome"
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    AppIcon { name: "touch_app"; size: 14; color: AppTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: L.t("长按复制", "Long press to copy")
                        font: AppTheme.bodySmall
                        color: AppTheme.mutedText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            TextEdit {
                id: answerView
                objectName: "written-test-answer-view"
                anchors.top: answerHeader.bottom
                x: 16
                width: parent.width - 32
                readOnly: true
                selectByMouse: false
                activeFocusOnPress: false
                activeFocusOnTab: false
                // Its content is the answer read by AnswerDocumentStyle (formulas as code, no
                // inline HTML, no image fetched), never the view's own Markdown.
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                rightPadding: 12
                font.family: AppTheme.bodyLarge.family
                font.pixelSize: 16 * AppTheme.fontScale
                color: AppTheme.ink
                // Named by its AnswerDocumentStyle: the answer as it shows.
                Accessible.role: Accessible.StaticText
            }
            AnswerDocumentStyle {
                document: answerView.textDocument
                answer: root.answer
                // Read at the view's font, as the view read its Markdown before.
                readingFont: answerView.font
                numberColor: AppTheme.accent
                lineHeight: 1.6
            }
        }

        // Waiting for the first words of the answer.
        Rectangle {
            objectName: "written-test-generating"
            visible: root.answer === "" && root.questionImg !== ""
            width: parent.width
            height: visible ? 56 : 0
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
            Row {
                anchors.centerIn: parent
                spacing: 10
                Spinner { size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: L.t("正在生成答案...", "Generating answer...")
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
