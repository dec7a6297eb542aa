// Not Bound: in Qt 6.4 a Loader or createObject() cannot make a bound Component of this file.
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Resumes

// The list-and-detail editor of a repeated section (experience, education or projects): the
// entries on the left with "添加", the fields of the selected entry on the right with "删除",
// "取消" and "保存". It always shows one entry selected: an empty list gets a blank stand-in,
// which is left out of the result while untouched. Save closes with the whole list; Cancel closes
// with nothing, and so do the close button and Escape, which first ask whether to save once the
// list was changed; Delete removes the selected entry without closing. A tap outside does not
// close it.
AdaptiveAppDialog {
    id: root
    objectName: "repeated-section-dialog"

    property int kind: ResumeItemListEditor.Experience
    // The entries given (the caller's list is never changed).
    property var items: []
    property var result
    readonly property ResumeItemListEditor editor: ResumeItemListEditor {
        keepsOneItem: true
        kind: root.kind
        sectionTitle: root.title
    }

    signal finished(var result)

    readonly property bool edited: root.editor.hasChanges

    maxWidth: 920
    maxHeight: 720
    contentPadding: 0
    contentTopPadding: 0
    barrierDismissible: false
    closeToolTip: L.t("关闭", "Close")
    onClosed: root.finished(root.result)
    Component.onCompleted: root.editor.load(root.items)

    function saveAndClose() {
        root.result = root.editor.result()
        root.close()
    }

    // Escape and the close button ask "保存修改" once something was edited ("保存" saves, "不保存"
    // drops the edits, a tap outside the question keeps the dialog); untouched, they close it.
    // "取消" never asks.
    closeAllowed: !root.edited
    closePolicy: T.Popup.NoAutoClose
    onCloseRequested: leaveQuestion.open()

    function requestClose() {
        if (root.edited)
            leaveQuestion.open()
        else
            root.close()
    }

    Shortcut {
        sequences: ["Escape"]
        enabled: root.opened && !leaveQuestion.visible
        onActivated: root.requestClose()
    }
    ResumeEditorLeaveDialog {
        id: leaveQuestion
        onAnswered: save => save ? root.saveAndClose() : root.close()
    }

    // The fields of each kind: rows of two, then the description.
    readonly property var fieldRows: {
        switch (root.kind) {
        case ResumeItemListEditor.Education:
            return [[{ key: "institution", zh: "学校", en: "School" }, { key: "degreeProgram", zh: "学位 & 专业", en: "Degree & Major" }],
                    [{ key: "duration", zh: "时间", en: "Date" }, { key: "location", zh: "地点", en: "Location" }]]
        case ResumeItemListEditor.Project:
            return [[{ key: "name", zh: "项目名称", en: "Project Name" }, { key: "role", zh: "角色", en: "Role" }],
                    [{ key: "duration", zh: "时间", en: "Date" }, { key: "location", zh: "地点", en: "Location" }]]
        default:
            return [[{ key: "company", zh: "公司", en: "Company" }, { key: "position", zh: "职位", en: "Job Title" }],
                    [{ key: "duration", zh: "时间", en: "Date" }, { key: "location", zh: "地点", en: "Location" }]]
        }
    }

    Item {
        id: panes
        width: parent.width
        height: 500

        Item {
            id: listPane
            width: Math.min(250, panes.width * 0.4)
            height: parent.height

            AppButton {
                id: addButton
                objectName: "repeated-section-add"
                x: 12
                y: 12
                width: parent.width - 24
                label: L.t("添加", "Add")
                icon.name: "add"
                variant: AppButton.Variant.Secondary
                compact: true
                fullWidth: true
                onClicked: root.editor.addItem()
            }
            ListView {
                id: entryList
                objectName: "repeated-section-list"
                anchors.top: addButton.bottom
                anchors.topMargin: 12
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                x: 8
                width: parent.width - 16
                clip: true
                spacing: 4
                boundsBehavior: Flickable.StopAtBounds
                model: root.editor.entries
                currentIndex: root.editor.selectedIndex
                delegate: RepeatedSectionListItem {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "repeated-section-entry-" + entry.index
                    width: entryList.width
                    title: entry.modelData.title
                    subtitle: entry.modelData.subtitle
                    selected: entry.index === root.editor.selectedIndex
                    onClicked: root.editor.select(entry.index)
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: AppTheme.border
            }
        }

        Item {
            id: detailPane
            anchors.left: listPane.right
            anchors.right: parent.right
            height: parent.height

            Flickable {
                id: fieldsScroller
                width: parent.width
                height: parent.height - bar.height - 1
                contentWidth: width
                contentHeight: fieldsLoader.height + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Loader {
                    id: fieldsLoader
                    x: 20
                    y: 20
                    width: fieldsScroller.width - 40
                    sourceComponent: fieldsComponent
                }
            }
            Rectangle {
                anchors.bottom: bar.top
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            Item {
                id: bar
                // Delete alone on a first row when the three buttons do not fit side by side.
                readonly property bool stacked: width < 92 + 16 + 92 + 8 + 116 + 40
                anchors.bottom: parent.bottom
                width: parent.width
                height: stacked ? 112 : 64

                AppButton {
                    objectName: "repeated-section-delete"
                    x: 20
                    y: bar.stacked ? 12 : (64 - height) / 2
                    width: 92
                    label: L.t("删除", "Delete")
                    variant: AppButton.Variant.Secondary
                    compact: true
                    onClicked: root.editor.deleteSelected()
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    spacing: 8

                    AppButton {
                        objectName: "repeated-section-cancel"
                        width: 92
                        label: L.t("取消", "Cancel")
                        variant: AppButton.Variant.Secondary
                        compact: true
                        onClicked: root.close()
                    }
                    AppButton {
                        objectName: "repeated-section-save"
                        width: 116
                        label: L.t("保存", "Save")
                        compact: true
                        onClicked: root.saveAndClose()
                    }
                }
            }
        }
    }

    // The editors are made afresh from the entry selected whenever the selection changes (a tap,
    // Add, Delete); typing only updates the entry.
    Connections {
        target: root.editor
        function onSelectionChanged() {
            fieldsLoader.sourceComponent = null
            fieldsLoader.sourceComponent = fieldsComponent
        }
    }

    Component {
        id: fieldsComponent
        Column {
            id: fields
            readonly property var item: root.editor.selectedItem

            Repeater {
                model: root.fieldRows
                delegate: EditorFieldRow {
                    id: fieldRow
                    required property var modelData
                    width: fields.width

                    EditorTextField {
                        objectName: "editor-field-" + fieldRow.modelData[0].key
                        label: L.t(fieldRow.modelData[0].zh, fieldRow.modelData[0].en)
                        initialText: fields.item[fieldRow.modelData[0].key] || ""
                        onEdited: text => root.editor.updateSelected(fieldRow.modelData[0].key, text)
                    }
                    EditorTextField {
                        objectName: "editor-field-" + fieldRow.modelData[1].key
                        label: L.t(fieldRow.modelData[1].zh, fieldRow.modelData[1].en)
                        initialText: fields.item[fieldRow.modelData[1].key] || ""
                        onEdited: text => root.editor.updateSelected(fieldRow.modelData[1].key, text)
                    }
                }
            }
            EditorTextField {
                objectName: "editor-field-description"
                width: fields.width
                label: L.t("描述", "Description")
                maxLines: 6
                initialText: fields.item.description || ""
                onEdited: text => root.editor.updateSelected("description", text)
            }
        }
    }
}
