pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Resumes

// The compact layout of ResumeView: one scrolling column of the personal information, the
// experience, education and project lists (each only when not empty), each custom section, and,
// when editable, the add button. It only asks for editors; ResumeView opens them.
Flickable {
    id: root
    objectName: "resume-compact-layout"

    required property ResumeViewState viewState
    property bool editable: false

    readonly property var resume: root.viewState.shown
    readonly property var titles: root.viewState.resume.metadata

    signal personalInfoEditRequested()
    signal experienceEditRequested()
    signal educationEditRequested()
    signal projectsEditRequested()
    signal customSectionEditRequested(int index)
    signal customSectionAddRequested()

    contentWidth: width
    contentHeight: column.implicitHeight + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        ResumeSectionHeading {
            width: parent.width
            title: root.titles.personalInfoSectionTitle
        }
        ResumePersonalInfoCard {
            width: parent.width
            editable: root.editable
            info: root.resume.personalInfo
            sectionTitle: root.titles.personalInfoSectionTitle
            onClicked: root.personalInfoEditRequested()
        }

        // Experience, education and projects, in that order.
        Repeater {
            model: [
                { key: "experience", list: "professionalExperience", title: "professionalExperienceSectionTitle" },
                { key: "education", list: "education", title: "educationSectionTitle" },
                { key: "projects", list: "projects", title: "projectsSectionTitle" }
            ]
            delegate: Column {
                id: section
                required property var modelData
                readonly property var items: root.resume[section.modelData.list] || []
                readonly property string title: root.titles[section.modelData.title]
                objectName: "resume-section-" + section.modelData.key
                visible: section.items.length > 0
                width: column.width
                spacing: 10
                topPadding: 8

                function edit() {
                    if (section.modelData.key === "experience")
                        root.experienceEditRequested()
                    else if (section.modelData.key === "education")
                        root.educationEditRequested()
                    else
                        root.projectsEditRequested()
                }

                ResumeSectionHeading {
                    width: parent.width
                    title: section.title
                    editable: root.editable
                    editObjectName: "resume-section-edit-" + section.modelData.key
                    onEditRequested: section.edit()
                }
                Repeater {
                    model: section.items
                    delegate: ResumeItemCard {
                        id: card
                        required property var modelData
                        required property int index
                        readonly property string kind: section.modelData.key
                        objectName: "resume-" + card.kind + "-card-" + card.index
                        width: section.width
                        editable: root.editable
                        project: card.kind === "projects"
                        title: card.kind === "experience" ? card.modelData.company
                             : card.kind === "education" ? card.modelData.institution : card.modelData.name
                        secondary: card.kind === "experience" ? card.modelData.position
                                 : card.kind === "education" ? card.modelData.degreeProgram : card.modelData.role
                        duration: card.modelData.duration
                        location: card.modelData.location
                        description: card.modelData.description
                        accessibleName: L.t("编辑" + section.title, "Edit " + section.title) + " " + (card.title !== "" ? card.title : String(card.index + 1))
                        onClicked: section.edit()
                    }
                }
            }
        }

        Repeater {
            model: root.resume.customSections || []
            delegate: Column {
                id: custom
                required property var modelData
                required property int index
                objectName: "resume-custom-section-" + custom.index
                width: column.width
                spacing: 10
                topPadding: 8

                ResumeSectionHeading {
                    width: parent.width
                    title: custom.modelData.sectionTitle
                    editable: root.editable
                    editObjectName: "resume-custom-section-edit-" + custom.index
                    onEditRequested: root.customSectionEditRequested(custom.index)
                }
                ResumeTapCard {
                    objectName: "resume-custom-section-card-" + custom.index
                    width: parent.width
                    editable: root.editable
                    accessibleName: L.t("编辑" + custom.modelData.sectionTitle, "Edit " + custom.modelData.sectionTitle)
                    accessibleDescription: custom.modelData.sectionContent
                    onClicked: root.customSectionEditRequested(custom.index)

                    Text {
                        width: parent.width
                        text: custom.modelData.sectionContent
                        wrapMode: Text.Wrap
                        font: AppTheme.fixedFont(14)
                        color: AppTheme.ink
                        lineHeight: 1.3
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 8
            visible: root.editable
        }
        ResumeAddSectionButton {
            objectName: "resume-add-custom-section"
            visible: root.editable
            width: parent.width
            onClicked: root.customSectionAddRequested()
        }
    }
}
