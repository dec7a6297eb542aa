pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One custom section of a resume on a page, new ("isNew" true) or existing: its title and its
// content, which fills the rest of the page. Any notification of a field marks the page changed.
// "onSave" gets {sectionTitle, sectionContent}; for an existing section opened with "onDelete",
// the bin before "保存" calls it at once and the page stays open.
ResumeEditorScaffold {
    id: root
    objectName: "custom-section-editor-screen"

    readonly property bool isNew: root.routeArguments ? root.routeArguments.isNew === true : false
    readonly property var given: root.routeArguments && root.routeArguments.section ? root.routeArguments.section : ({})
    readonly property bool deletable: !root.isNew && root.routeArguments !== undefined && root.routeArguments !== null
                                      && typeof root.routeArguments.onDelete === "function"

    title: root.isNew ? L.t("添加自定义模块", "Add custom section") : (root.given.sectionTitle || "")
    buildResult: function() {
        return { sectionTitle: titleField.text, sectionContent: contentField.text }
    }

    function markChanged() { root.hasChanges = true }

    barActions: [
        AppIconButton {
            objectName: "resume-editor-delete-section"
            visible: root.deletable
            iconName: "delete"
            iconColor: AppTheme.error
            Accessible.name: L.t("删除", "Delete")
            toolTip: L.t("删除", "Delete")
            onClicked: root.routeArguments.onDelete()
        }
    ]

    ResumeEditorCard {
        id: card
        x: 16
        y: 16
        width: Math.min(parent.width - 32, 720)
        height: parent.height - 32

        Text {
            text: L.t("标题", "Title")
            font: AppTheme.fixedFont(16, 700)
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ResumeEditorField {
            id: titleField
            objectName: "resume-editor-field-sectionTitle"
            width: parent.width
            icon: "article"
            label: L.t("标题", "Title")
            initialText: root.given.sectionTitle || ""
            onTouched: root.markChanged()
        }
        Text {
            id: contentHeading
            text: L.t("内容", "Content")
            font: AppTheme.fixedFont(16, 700)
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ResumeEditorField {
            id: contentField
            objectName: "resume-editor-field-sectionContent"
            width: parent.width
            // The rest of the card.
            height: Math.max(160, card.height - 2 * card.padding - titleField.y - titleField.height - contentHeading.height - 32)
            icon: "list"
            label: L.t("内容", "Content")
            expands: true
            initialText: root.given.sectionContent || ""
            onTouched: root.markChanged()
        }
    }
}
