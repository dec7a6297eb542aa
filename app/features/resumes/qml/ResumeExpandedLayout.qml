// Not Bound: in Qt 6.4 a Loader or createObject() cannot make a bound Component of this file.
import QtQuick
import Velmotin.Core
import Velmotin.Resumes

// The expanded layout of ResumeView: the section navigation column (214 wide, scrolling by itself),
// a divider, and the sections in one column of at most 780 width, scrolling by itself. A tap on a
// navigation entry brings its section's top to 5 % of the content's height. It only asks for
// editors; ResumeView opens them (as dialogs).
Item {
    id: root
    objectName: "resume-expanded-layout"

    required property ResumeViewState viewState
    property bool editable: false

    readonly property var sections: root.viewState.expandedSections
    readonly property var resume: root.viewState.shown
    readonly property alias contentFlickable: content

    signal personalInfoEditRequested()
    signal experienceEditRequested()
    signal educationEditRequested()
    signal projectsEditRequested()
    signal customSectionEditRequested(int index)
    signal customSectionAddRequested()

    function requestEdit(section) {
        switch (section.kind) {
        case "personalInfo": root.personalInfoEditRequested(); break
        case "experience": root.experienceEditRequested(); break
        case "education": root.educationEditRequested(); break
        case "projects": root.projectsEditRequested(); break
        default: root.customSectionEditRequested(section.index)
        }
    }

    // Scrolls the content so that the section `id` shows with its top at 5 % of the viewport
    // (as far as the content allows); nothing for an id without a key or without a built section.
    function scrollToExpandedSection(id) {
        if (!root.viewState.hasSectionKey(id))
            return
        let target = null
        for (let i = 0; i < sectionRepeater.count; ++i) {
            const item = sectionRepeater.itemAt(i)
            if (item && item.sectionId === id) {
                target = item
                break
            }
        }
        if (!target)
            return
        const top = target.mapToItem(contentColumn, 0, 0).y + contentColumn.y
        const wanted = top - 0.05 * content.height
        const limit = Math.max(0, content.contentHeight - content.height)
        const y = Math.max(0, Math.min(wanted, limit))
        scrollAnimation.stop()
        if (AppTheme.reducedMotion) {
            content.contentY = y
            return
        }
        scrollAnimation.to = y
        scrollAnimation.start()
    }

    NumberAnimation {
        id: scrollAnimation
        target: content
        property: "contentY"
        duration: 200
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
    }

    Flickable {
        id: navigation
        objectName: "resume-expanded-navigation"
        width: 214
        height: parent.height
        contentWidth: width
        contentHeight: navColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: navColumn
            x: 12
            y: 16
            width: navigation.width - 24
            spacing: 2

            Repeater {
                model: root.sections
                delegate: ResumeSectionNavItem {
                    id: navEntry
                    required property var modelData
                    objectName: "resume-nav-" + navEntry.modelData.id
                    width: navColumn.width
                    iconName: navEntry.modelData.icon
                    title: navEntry.modelData.title
                    onClicked: root.scrollToExpandedSection(navEntry.modelData.id)
                }
            }
        }
    }
    Rectangle {
        id: divider
        x: navigation.width
        width: 1
        height: parent.height
        color: AppTheme.border
    }
    Flickable {
        id: content
        objectName: "resume-expanded-content"
        x: divider.x + 1
        width: parent.width - x
        height: parent.height
        contentWidth: width
        contentHeight: contentColumn.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: contentColumn
            x: 32
            y: 24
            width: Math.min(780, content.width - 64)
            spacing: 36

            Repeater {
                id: sectionRepeater
                model: root.sections
                delegate: ExpandedResumeSection {
                    id: sectionItem
                    required property var modelData
                    objectName: "resume-expanded-section-" + sectionItem.modelData.id
                    sectionId: sectionItem.modelData.id
                    width: contentColumn.width
                    icon: sectionItem.modelData.icon
                    title: sectionItem.modelData.title
                    editable: root.editable
                    onEditRequested: root.requestEdit(sectionItem.modelData)
                    Component.onCompleted: root.viewState.registerSectionKey(sectionItem.modelData.id)

                    Loader {
                        width: parent.width
                        sourceComponent: sectionItem.modelData.kind === "personalInfo" ? personalInfoBody
                                       : sectionItem.modelData.kind === "custom" ? customBody : itemsBody
                        property var section: sectionItem.modelData
                    }
                }
            }

            ResumeAddSectionButton {
                objectName: "resume-expanded-add-custom-section"
                visible: root.editable
                width: contentColumn.width
                onClicked: root.customSectionAddRequested()
            }
        }
    }

    Component {
        id: personalInfoBody
        ExpandedPersonalInfoBlock {
            info: root.resume.personalInfo
        }
    }
    Component {
        id: customBody
        Text {
            id: customText
            readonly property var section: customText.parent ? customText.parent.section : null
            text: customText.section ? customText.section.content : ""
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(14)
            color: AppTheme.ink
            lineHeight: 1.3
            // A paragraph of the resume (ExpandedResumeItem says why).
            Accessible.role: Accessible.Paragraph
            Accessible.name: text
        }
    }
    Component {
        id: itemsBody
        Column {
            id: itemColumn
            readonly property var section: itemColumn.parent ? itemColumn.parent.section : null
            spacing: 0
            Repeater {
                model: itemColumn.section ? itemColumn.section.items : []
                delegate: ExpandedResumeItem {
                    id: entry
                    required property var modelData
                    width: itemColumn.width
                    title: entry.modelData.title
                    subtitle: entry.modelData.subtitle
                    duration: entry.modelData.duration
                    location: entry.modelData.location
                    description: entry.modelData.description
                    divider: entry.modelData.divider
                }
            }
        }
    }
}
