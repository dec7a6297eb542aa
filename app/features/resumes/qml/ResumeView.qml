// Not Bound: in Qt 6.4 a Loader or createObject() cannot make a bound Component of this file.
import QtQuick
import Velmotin.Core
import Velmotin.Resumes

// One resume, section by section, in the compact layout (one column; editors open as pages) or
// the expanded one (navigation column and sections; editors open as dialogs). When `editable`,
// every part can be changed through its editor: the result is merged into the working copy and
// `resumeEdited` hands the owner the whole merged resume (a map as resume_variant.h writes it),
// which the owner queues for saving. The view never saves.
//
// Owners keep one ResumeView and switch its `layout`, so the working copy and the section keys
// survive a resize. Handing it a resume equal to the one it has keeps the working copy; a different
// one starts over from it. `router` opens the editor pages of the compact layout.
Item {
    id: root
    objectName: "resume-view"

    // The resume to show: a map as resume_variant.h writes it, or a Resume from C++.
    property var resume
    property bool editable: false
    property int layout: ResumeViewState.Compact
    property Navigator router

    // Every accepted edit, with the whole merged resume.
    signal resumeEdited(var resume)

    readonly property ResumeViewState viewState: ResumeViewState {
        resume: root.resume
        editable: root.editable
        onEdited: merged => root.resumeEdited(merged)
    }
    readonly property bool expanded: root.layout === ResumeViewState.Expanded

    function titles() { return root.viewState.resume.metadata }
    function working() { return root.viewState.working() }

    // Opens `component` as a dialog with `properties`; `apply` gets what it closes with, unless it
    // was cancelled. The dialog is the view's child: when the view goes, so does the result.
    function openDialog(component, properties, apply) {
        const dialog = component.createObject(root, properties)
        dialog.finished.connect(function(result) {
            if (result !== undefined && result !== null)
                apply(result)
            dialog.destroy()
        })
        dialog.open()
        return dialog
    }

    function showPersonalInfoEditor() {
        const state = root.viewState
        const title = root.titles().personalInfoSectionTitle
        if (root.expanded) {
            root.openDialog(personalInfoDialog, { title: title, info: root.working().personalInfo },
                            info => state.savePersonalInfo(info))
            return
        }
        root.router.push("/resumes/editor/personal-info", {
            personalInfo: root.working().personalInfo,
            onSave: info => state.savePersonalInfo(info),
            sectionTitle: title
        })
    }
    function showRepeatedEditor(kind, listKey, extraKey, route, titleKey, icon, save) {
        const title = root.titles()[titleKey]
        const items = root.working()[listKey] || []
        if (root.expanded) {
            root.openDialog(repeatedDialog, { title: title, icon: icon, kind: kind, items: items }, save)
            return
        }
        const extra = { onSave: save, sectionTitle: title }
        extra[extraKey] = items
        root.router.push(route, extra)
    }
    function showExperienceEditor() {
        const state = root.viewState
        root.showRepeatedEditor(ResumeItemListEditor.Experience, "professionalExperience", "experiences",
                                "/resumes/editor/experience", "professionalExperienceSectionTitle", "work",
                                items => state.saveExperiences(items))
    }
    function showEducationEditor() {
        const state = root.viewState
        root.showRepeatedEditor(ResumeItemListEditor.Education, "education", "educationList",
                                "/resumes/editor/education", "educationSectionTitle", "book",
                                items => state.saveEducation(items))
    }
    function showProjectEditor() {
        const state = root.viewState
        root.showRepeatedEditor(ResumeItemListEditor.Project, "projects", "projects",
                                "/resumes/editor/project", "projectsSectionTitle", "folder",
                                items => state.saveProjects(items))
    }
    // A new custom section.
    function showCustomSectionEditor() {
        const state = root.viewState
        const blank = { sectionTitle: "", sectionContent: "" }
        if (root.expanded) {
            root.openDialog(customSectionDialog, { section: blank, isNew: true, deletable: false },
                            result => state.applyCustomSectionResult(null, result))
            return
        }
        root.router.push("/resumes/editor/custom-section", {
            isNew: true,
            section: blank,
            onSave: section => state.addCustomSection(section)
        })
    }
    function showCustomSectionEditorForExisting(index) {
        const state = root.viewState
        const sections = root.working().customSections || []
        if (index < 0 || index >= sections.length)
            return
        const original = sections[index]
        if (root.expanded) {
            root.openDialog(customSectionDialog, { section: original, isNew: false, deletable: true },
                            result => state.applyCustomSectionResult(original, result))
            return
        }
        root.router.push("/resumes/editor/custom-section-existing", {
            isNew: false,
            section: original,
            onSave: section => state.replaceCustomSection(original, section),
            onDelete: () => state.removeCustomSection(original)
        })
    }
    function scrollToExpandedSection(id) {
        if (root.expanded && layoutLoader.item)
            layoutLoader.item.scrollToExpandedSection(id)
    }

    Loader {
        id: layoutLoader
        anchors.fill: parent
        sourceComponent: root.expanded ? expandedLayout : compactLayout
    }

    Component {
        id: compactLayout
        ResumeCompactLayout {
            viewState: root.viewState
            editable: root.editable
            onPersonalInfoEditRequested: root.showPersonalInfoEditor()
            onExperienceEditRequested: root.showExperienceEditor()
            onEducationEditRequested: root.showEducationEditor()
            onProjectsEditRequested: root.showProjectEditor()
            onCustomSectionEditRequested: index => root.showCustomSectionEditorForExisting(index)
            onCustomSectionAddRequested: root.showCustomSectionEditor()
        }
    }
    Component {
        id: expandedLayout
        ResumeExpandedLayout {
            viewState: root.viewState
            editable: root.editable
            onPersonalInfoEditRequested: root.showPersonalInfoEditor()
            onExperienceEditRequested: root.showExperienceEditor()
            onEducationEditRequested: root.showEducationEditor()
            onProjectsEditRequested: root.showProjectEditor()
            onCustomSectionEditRequested: index => root.showCustomSectionEditorForExisting(index)
            onCustomSectionAddRequested: root.showCustomSectionEditor()
        }
    }
    Component {
        id: personalInfoDialog
        PersonalInfoDialog {}
    }
    Component {
        id: repeatedDialog
        RepeatedSectionDialog {}
    }
    Component {
        id: customSectionDialog
        CustomSectionDialog {}
    }
}
