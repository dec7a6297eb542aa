pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Resumes

// The page that edits one repeated section of a resume (experience, education or projects): one
// card per entry ("<section title> <n>", a delete button and five fields) and a floating add
// button. Every edit, add and delete changes the page's own copy and marks it changed; "保存"
// hands the whole list to "onSave".
ResumeEditorScaffold {
    id: root

    property int kind: ResumeItemListEditor.Experience
    // The key of the list in the route's argument map.
    property string listKey: "experiences"
    // The five fields of an entry of this kind: {key, icon, zh, en, lines}.
    property var fields: []

    readonly property ResumeItemListEditor editor: ResumeItemListEditor {
        kind: root.kind
        sectionTitle: root.title
    }

    title: root.routeArguments && root.routeArguments.sectionTitle !== undefined ? String(root.routeArguments.sectionTitle) : ""
    hasChanges: root.editor.hasChanges
    buildResult: function() { return root.editor.result() }
    Component.onCompleted: root.editor.load(root.routeArguments ? root.routeArguments[root.listKey] : [])

    function addEntry() {
        root.editor.addItem()
        // After the next frame, to the end of the list in 300 ms.
        Qt.callLater(function() {
            const end = Math.max(0, list.contentHeight - list.height)
            if (AppTheme.reducedMotion) {
                list.contentY = end
                return
            }
            scrollToEnd.to = end
            scrollToEnd.restart()
        })
    }

    NumberAnimation {
        id: scrollToEnd
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
    }

    Flickable {
        id: list
        objectName: "resume-editor-list"
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.implicitHeight + 112
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            x: 16
            y: 16
            width: Math.min(list.width - 32, 720)
            spacing: 16

            Repeater {
                model: root.editor.count
                delegate: ResumeEditorCard {
                    id: card
                    required property int index
                    readonly property var item: root.editor.items[card.index]
                    objectName: "resume-editor-card-" + card.index
                    width: cards.width

                    Item {
                        width: parent.width
                        height: 32

                        Text {
                            objectName: "resume-editor-card-title"
                            anchors.left: parent.left
                            anchors.right: deleteButton.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.title + " " + (card.index + 1)
                            font: AppTheme.fixedFont(16, 700)
                            color: AppTheme.ink
                            elide: Text.ElideRight
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        T.AbstractButton {
                            id: deleteButton
                            objectName: "resume-editor-delete"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            hoverEnabled: true
                            Accessible.name: L.t("删除", "Delete") + " " + root.title + " " + (card.index + 1)
                            onClicked: root.editor.removeAt(card.index)
                            background: Rectangle {
                                radius: 8
                                color: Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, deleteButton.hovered ? 0.16 : 0.08)
                                border.width: deleteButton.visualFocus ? 2 : 0
                                border.color: AppTheme.accent
                            }
                            contentItem: Item {
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: "delete"
                                    size: 16
                                    color: AppTheme.error
                                }
                            }
                        }
                    }
                    Repeater {
                        model: root.fields
                        delegate: ResumeEditorField {
                            id: field
                            required property var modelData
                            objectName: "resume-editor-field-" + field.modelData.key
                            width: card.width - 2 * card.padding
                            icon: field.modelData.icon
                            label: L.t(field.modelData.zh, field.modelData.en)
                            maxLines: field.modelData.lines
                            initialText: card.item ? (card.item[field.modelData.key] || "") : ""
                            onEdited: text => root.editor.setField(card.index, field.modelData.key, text)
                        }
                    }
                }
            }
        }
    }

    T.AbstractButton {
        id: addButton
        objectName: "resume-editor-add"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        hoverEnabled: true
        Accessible.name: L.t("添加", "Add")
        onClicked: root.addEntry()
        background: Rectangle {
            radius: 28
            color: addButton.down ? Qt.darker(AppTheme.ink, 1.3) : AppTheme.ink
            border.width: addButton.visualFocus ? 2 : 0
            border.color: AppTheme.accent
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: "add"
                size: 24
                color: AppTheme.white
            }
        }
    }
}
