pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The rows of Home's answer-prompt list: the default answer style first, then the user's prompts
// (the current one by id marked), each with edit and delete (behind a menu on the page's cards).
// The rows are what the owner hands in: the dialog a copy taken when it opened, the page the
// bridge's live list.
Flickable {
    id: root

    // {id, name, description, current} per prompt, in stored order.
    property var promptRows: []
    property bool defaultCurrent: true
    property bool cardMenus: false

    signal selectRequested(string promptId)
    signal editRequested(string promptId, string name, string description)
    signal deleteRequested(string promptId)

    clip: true
    contentHeight: rows.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: rows
        width: root.width

        ChoiceRow {
            objectName: "prompt-default"
            width: parent.width
            leadingIcon: "info"
            title: L.t("默认回答方式", "Default answer style")
            subtitle: L.t("不添加额外的回答要求", "Use no additional answer requirements")
            current: root.defaultCurrent
            onChosen: root.selectRequested("")
        }
        Repeater {
            id: repeater
            model: root.promptRows
            delegate: Column {
                id: row
                required property var modelData
                required property int index
                width: rows.width
                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                PromptListRow {
                    objectName: "prompt-row-" + row.index
                    width: parent.width
                    name: row.modelData.name
                    description: row.modelData.description
                    current: row.modelData.current
                    menu: root.cardMenus
                    onChosen: root.selectRequested(row.modelData.id)
                    onEditRequested: root.editRequested(row.modelData.id, row.modelData.name, row.modelData.description)
                    onDeleteRequested: root.deleteRequested(row.modelData.id)
                }
            }
        }
    }
}
