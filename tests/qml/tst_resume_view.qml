pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Resumes

// The resume view in both layouts, its editor dialogs and how their results merge into the working
// copy, the navigation column's scrolling, and the portrait's fallback initial.
Item {
    id: window
    width: 1280
    height: 720

    Component {
        id: viewComponent
        ResumeView { anchors.fill: parent }
    }
    Component {
        id: avatarComponent
        ResumeAvatar { size: 80 }
    }
    Component {
        id: repeatedDialogComponent
        RepeatedSectionDialog {}
    }
    Component {
        id: customDialogComponent
        CustomSectionDialog {}
    }
    SignalSpy {
        id: editedSpy
        signalName: "resumeEdited"
    }

    TestCase {
        name: "ResumeView"
        when: windowShown

        property var results: []

        function init() {
            AppTheme.reducedMotion = true
            results = []
            editedSpy.clear()
        }

        function sample() {
            return {
                metadata: { personalInfoSectionTitle: "联系方式", professionalExperienceSectionTitle: "工作经历",
                            educationSectionTitle: "教育经历", projectsSectionTitle: "项目经历" },
                personalInfo: { avatar: "", name: "李雷", phone: "138", email: "li@example.com", other: "" },
                professionalExperience: [{ company: "字节", position: "后端", duration: "2020-2023", location: "北京", description: "订单系统" }],
                education: null,
                projects: null,
                customSections: [{ sectionTitle: "证书", sectionContent: "CET-6" }, { sectionTitle: "爱好", sectionContent: "跑步" }]
            }
        }
        function longResume() {
            const resume = sample()
            resume.customSections = []
            for (let i = 0; i < 8; ++i)
                resume.customSections.push({ sectionTitle: "模块 " + i, sectionContent: "内容\n".repeat(8) + i })
            return resume
        }
        function makeView(properties) {
            const view = createTemporaryObject(viewComponent, window, properties)
            verify(view)
            editedSpy.target = view
            waitForRendering(view)
            return view
        }
        function dialogOf(view, name) {
            const dialog = findChild(view, name)
            verify(dialog, name)
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function typeInto(field, text) {
            const input = field.input
            mouseClick(input)
            tryVerify(() => input.activeFocus)
            input.cursorPosition = input.text.length
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        // An item inside a dialog (a popup, whose items hang under its content item).
        function dialogItem(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog, name)
        }
        function inDialog(dialog, name) {
            const found = dialogItem(dialog, name)
            verify(found !== null, "no item " + name)
            return found
        }
        function shownItem(parent, name) {
            const item = findChild(parent, name)
            return item !== null && item.visible
        }

        function test_readOnlyShowsNoEditControls_data() {
            return [
                { tag: "compact", layout: ResumeViewState.Compact,
                  controls: ["resume-section-edit-experience", "resume-personal-info-badge", "resume-add-custom-section",
                             "resume-custom-section-edit-0"] },
                { tag: "expanded", layout: ResumeViewState.Expanded,
                  controls: ["resume-expanded-edit-personal-info", "resume-expanded-edit-experience",
                             "resume-expanded-edit-custom-0", "resume-expanded-add-custom-section"] }
            ]
        }
        function test_readOnlyShowsNoEditControls(data) {
            const view = makeView({ resume: sample(), editable: false, layout: data.layout })
            for (const name of data.controls)
                verify(!shownItem(view, name), name)
            if (data.layout === ResumeViewState.Compact) {
                const card = findChild(view, "resume-experience-card-0")
                verify(card.visible)
                verify(!card.enabled)
            }
            // The same resume, editable, shows them all.
            view.editable = true
            for (const name of data.controls)
                tryVerify(() => shownItem(view, name), 1000, name)
        }

        // Compact: only personal information and (editable) the add button for a resume without
        // sections; a standard section appears only with entries.
        function test_compactSections() {
            const resume = sample()
            resume.professionalExperience = []
            resume.customSections = null
            const view = makeView({ resume: resume, editable: true })
            verify(shownItem(view, "resume-personal-info-card"))
            verify(!shownItem(view, "resume-section-experience"))
            verify(shownItem(view, "resume-add-custom-section"))
            compare(findChild(view, "resume-personal-name").text, "李雷")
            verify(shownItem(view, "resume-personal-phone"))
            verify(!shownItem(view, "resume-personal-other"))
            // No portrait address: no portrait at all.
            verify(!shownItem(view, "resume-avatar"))
        }

        // An equal resume keeps the working copy; a different one discards it.
        function test_equalResumeKeepsTheWorkingCopy() {
            const view = makeView({ resume: sample(), editable: true, layout: ResumeViewState.Expanded })
            mouseClick(findChild(view, "resume-expanded-edit-personal-info"))
            const dialog = dialogOf(view, "personal-info-dialog")
            typeInto(inDialog(dialog, "editor-field-name"), "Z")
            mouseClick(inDialog(dialog, "personal-info-dialog-save"))
            tryCompare(editedSpy, "count", 1)
            compare(editedSpy.signalArguments[0][0].personalInfo.name, "李雷Z")
            // The avatar and the other sections pass through.
            compare(editedSpy.signalArguments[0][0].professionalExperience.length, 1)
            tryCompare(findChild(view, "resume-expanded-name"), "text", "李雷Z")

            view.resume = sample()
            compare(findChild(view, "resume-expanded-name").text, "李雷Z")
            // Switching the layout keeps it too.
            view.layout = ResumeViewState.Compact
            tryCompare(findChild(view, "resume-personal-name"), "text", "李雷Z")

            const other = sample()
            other.personalInfo.phone = "139"
            view.resume = other
            tryCompare(findChild(view, "resume-personal-name"), "text", "李雷")
            compare(editedSpy.count, 1)
        }

        // Saving [] in the experience editor hides the section (here the dialog: Delete of the only
        // entry, then Save).
        function test_emptiedExperienceHidesTheSection() {
            const view = makeView({ resume: sample(), editable: true, layout: ResumeViewState.Expanded })
            verify(findChild(view, "resume-expanded-section-experience") !== null)
            mouseClick(findChild(view, "resume-expanded-edit-experience"))
            const dialog = dialogOf(view, "repeated-section-dialog")
            mouseClick(inDialog(dialog, "repeated-section-delete"))
            compare(inDialog(dialog, "repeated-section-entry-0").title, "工作经历 1")
            mouseClick(inDialog(dialog, "repeated-section-save"))
            tryCompare(editedSpy, "count", 1)
            compare(editedSpy.signalArguments[0][0].professionalExperience.length, 0)
            tryVerify(() => findChild(view, "resume-expanded-section-experience") === null)
            verify(findChild(view, "resume-nav-experience") === null)
        }

        // Cancel and the close button leave the resume untouched (the close button, after an edit,
        // once "不保存" answered its question).
        function test_cancelledDialogsChangeNothing_data() {
            return [
                { tag: "personal info, cancel", edit: "resume-expanded-edit-personal-info", dialog: "personal-info-dialog",
                  field: "editor-field-name", close: "personal-info-dialog-cancel" },
                { tag: "personal info, close button", edit: "resume-expanded-edit-personal-info", dialog: "personal-info-dialog",
                  field: "editor-field-name", close: "dialog-close" },
                { tag: "experience, cancel", edit: "resume-expanded-edit-experience", dialog: "repeated-section-dialog",
                  field: "editor-field-company", close: "repeated-section-cancel" },
                { tag: "experience, close button", edit: "resume-expanded-edit-experience", dialog: "repeated-section-dialog",
                  field: "editor-field-company", close: "dialog-close" },
                { tag: "custom section, cancel", edit: "resume-expanded-edit-custom-0", dialog: "custom-section-dialog",
                  field: "editor-field-sectionTitle", close: "custom-section-dialog-cancel" },
                { tag: "custom section, close button", edit: "resume-expanded-edit-custom-1", dialog: "custom-section-dialog",
                  field: "editor-field-sectionTitle", close: "dialog-close" }
            ]
        }
        function test_cancelledDialogsChangeNothing(data) {
            const view = makeView({ resume: sample(), editable: true, layout: ResumeViewState.Expanded })
            const before = JSON.stringify(view.viewState.working())
            mouseClick(findChild(view, data.edit))
            const dialog = dialogOf(view, data.dialog)
            typeInto(inDialog(dialog, data.field), "Q")
            // A tap outside does not close it.
            mouseClick(window, 4, 4)
            wait(0)
            verify(dialog.opened)
            mouseClick(inDialog(dialog, data.close))
            if (data.close === "dialog-close") {
                const question = findChild(view, "resume-editor-leave-dialog")
                tryCompare(question, "opened", true)
                mouseClick(inDialog(question, "resume-editor-leave-discard"))
            }
            tryVerify(() => findChild(view, data.dialog) === null)
            compare(editedSpy.count, 0)
            compare(JSON.stringify(view.viewState.working()), before)
        }

        // Escape, once something was edited, asks "保存修改" as the close button does: "不保存"
        // drops the edit, "保存" keeps it, a tap outside the question keeps the dialog with the
        // edit. Untouched, Escape closes at once.
        function test_escapeAsksOnceEdited_data() {
            const kinds = [
                { kind: "personal info", edit: "resume-expanded-edit-personal-info", dialog: "personal-info-dialog",
                  field: "editor-field-name", saved: working => working.personalInfo.name, value: "李雷Q" },
                { kind: "experience", edit: "resume-expanded-edit-experience", dialog: "repeated-section-dialog",
                  field: "editor-field-company", saved: working => working.professionalExperience[0].company, value: "字节Q" },
                { kind: "custom section", edit: "resume-expanded-edit-custom-0", dialog: "custom-section-dialog",
                  field: "editor-field-sectionTitle", saved: working => working.customSections[0].sectionTitle, value: "证书Q" }
            ]
            const rows = []
            for (const kind of kinds) {
                for (const answer of ["untouched", "discard", "save", "outside"])
                    rows.push(Object.assign({ tag: kind.kind + ", " + answer, answer: answer }, kind))
            }
            return rows
        }
        function test_escapeAsksOnceEdited(data) {
            const view = makeView({ resume: sample(), editable: true, layout: ResumeViewState.Expanded })
            const before = JSON.stringify(view.viewState.working())
            mouseClick(findChild(view, data.edit))
            const dialog = dialogOf(view, data.dialog)
            const field = inDialog(dialog, data.field)
            if (data.answer !== "untouched")
                typeInto(field, "Q")
            keyClick(Qt.Key_Escape)
            if (data.answer === "untouched") {
                tryVerify(() => findChild(view, data.dialog) === null)
                compare(editedSpy.count, 0)
                return
            }
            const question = findChild(view, "resume-editor-leave-dialog")
            tryCompare(question, "opened", true)
            compare(question.title, "保存修改")
            verify(dialog.opened)
            if (data.answer === "outside") {
                mouseClick(window, 4, 4)
                tryCompare(question, "opened", false)
                wait(0)
                verify(dialog.opened)
                compare(field.text, data.value)
                compare(editedSpy.count, 0)
                return
            }
            mouseClick(inDialog(question, data.answer === "save" ? "resume-editor-leave-save" : "resume-editor-leave-discard"))
            tryVerify(() => findChild(view, data.dialog) === null)
            if (data.answer === "save") {
                compare(editedSpy.count, 1)
                compare(data.saved(view.viewState.working()), data.value)
            } else {
                compare(editedSpy.count, 0)
                compare(JSON.stringify(view.viewState.working()), before)
            }
        }

        // A result for a custom section no longer in the working copy changes nothing and reports
        // nothing.
        function test_resultForAVanishedCustomSection() {
            const view = makeView({ resume: sample(), editable: true, layout: ResumeViewState.Expanded })
            mouseClick(findChild(view, "resume-expanded-edit-custom-0"))
            const dialog = dialogOf(view, "custom-section-dialog")
            // Meanwhile the section changed under the dialog.
            view.viewState.replaceCustomSection({ sectionTitle: "证书", sectionContent: "CET-6" },
                                                { sectionTitle: "证书", sectionContent: "软考" })
            compare(editedSpy.count, 1)
            const before = JSON.stringify(view.viewState.working())
            typeInto(inDialog(dialog, "editor-field-sectionTitle"), "X")
            mouseClick(inDialog(dialog, "custom-section-dialog-save"))
            tryVerify(() => findChild(view, "custom-section-dialog") === null)
            compare(editedSpy.count, 1)
            compare(JSON.stringify(view.viewState.working()), before)
        }

        // The expanded layout can add a custom section too.
        function test_expandedAddsACustomSection() {
            const resume = sample()
            resume.customSections = null
            const view = makeView({ resume: resume, editable: true, layout: ResumeViewState.Expanded })
            mouseClick(findChild(view, "resume-expanded-add-custom-section"))
            const dialog = dialogOf(view, "custom-section-dialog")
            compare(dialog.title, "添加自定义模块")
            verify(!inDialog(dialog, "custom-section-dialog-delete").visible)
            typeInto(inDialog(dialog, "editor-field-sectionTitle"), "Lang")
            mouseClick(inDialog(dialog, "custom-section-dialog-save"))
            tryCompare(editedSpy, "count", 1)
            compare(editedSpy.signalArguments[0][0].customSections.length, 1)
            compare(editedSpy.signalArguments[0][0].customSections[0].sectionTitle, "Lang")
            tryVerify(() => findChild(view, "resume-nav-custom-0") !== null)
        }

        // A navigation tap brings the section's top to 5 % of the viewport.
        function test_navigationScrollsToTheSection() {
            const view = makeView({ resume: longResume(), editable: false, layout: ResumeViewState.Expanded })
            const content = findChild(view, "resume-expanded-content")
            verify(content.contentHeight > content.height * 2)
            mouseClick(findChild(view, "resume-nav-custom-3"))
            const section = findChild(view, "resume-expanded-section-custom-3")
            tryVerify(() => Math.abs(section.mapToItem(content, 0, 0).y - 0.05 * content.height) < 1)
            // Near the end: as far as the content allows.
            mouseClick(findChild(view, "resume-nav-custom-7"))
            tryCompare(content, "contentY", content.contentHeight - content.height)
            // An unknown id does nothing.
            const y = content.contentY
            view.scrollToExpandedSection("custom-42")
            compare(content.contentY, y)
        }

        function test_avatarFallback_data() {
            return [
                { tag: "empty name", name: "", initial: "?" },
                { tag: "lower case", name: "alice", initial: "A" },
                { tag: "emoji sequence", name: "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}Li", initial: "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}" },
                { tag: "combining mark", name: "e\u0301mile", initial: "E\u0301" }
            ]
        }
        // A picture that fails to load (nothing listens on that loopback port) shows the initial.
        function test_avatarFallback(data) {
            const avatar = createTemporaryObject(avatarComponent, window, { avatar: "http://127.0.0.1:9/none.png", name: data.name })
            const image = findChild(avatar, "resume-avatar-image")
            tryVerify(() => image.status === ResumePortraitItem.Error, 5000)
            verify(findChild(avatar, "resume-avatar-fallback").visible)
            compare(findChild(avatar, "resume-avatar-initial").text, data.initial)
        }

        // A file: (or qrc:) address is never loaded: the initial shows.
        function test_avatarNeverReadsLocalFiles_data() {
            return [
                { tag: "file", avatar: "file:///usr/share/pixmaps/debian-logo.png" },
                { tag: "qrc", avatar: "qrc:/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg" },
                { tag: "relative", avatar: "icons/school.svg" }
            ]
        }
        function test_avatarNeverReadsLocalFiles(data) {
            const avatar = createTemporaryObject(avatarComponent, window, { avatar: data.avatar, name: "bo" })
            const image = findChild(avatar, "resume-avatar-image")
            compare(String(image.source), "")
            compare(image.status, ResumePortraitItem.Null)
            verify(findChild(avatar, "resume-avatar-fallback").visible)
            compare(findChild(avatar, "resume-avatar-initial").text, "B")
        }

        // No projects: one entry "<section> 1", selected, with empty fields; Save then gives [].
        function test_repeatedDialogStartsWithOneEntry() {
            const dialog = createTemporaryObject(repeatedDialogComponent, window,
                                                 { title: "Projects", kind: ResumeItemListEditor.Project, items: [] })
            dialog.finished.connect(result => results.push(result))
            dialog.open()
            tryCompare(dialog, "opened", true)
            const entry = inDialog(dialog, "repeated-section-entry-0")
            compare(entry.title, "Projects 1")
            verify(entry.selected)
            verify(dialogItem(dialog, "repeated-section-entry-1") === null)
            compare(inDialog(dialog, "editor-field-name").text, "")
            mouseClick(inDialog(dialog, "repeated-section-save"))
            tryCompare(results, "length", 1)
            compare(results[0].length, 0)
        }

        // Typing a company renames the entry at once; clearing it brings back the number; Add
        // selects a new blank entry, which Save keeps.
        function test_repeatedDialogEntryFollowsTyping() {
            const dialog = createTemporaryObject(repeatedDialogComponent, window,
                                                 { title: "Experience", kind: ResumeItemListEditor.Experience,
                                                   items: [{ company: "", position: "", duration: "2021", location: "", description: "" }] })
            dialog.finished.connect(result => results.push(result))
            dialog.open()
            tryCompare(dialog, "opened", true)
            const entry = inDialog(dialog, "repeated-section-entry-0")
            compare(entry.title, "Experience 1")
            compare(entry.subtitle, "2021")
            typeInto(inDialog(dialog, "editor-field-company"), "Acme")
            tryCompare(inDialog(dialog, "repeated-section-entry-0"), "title", "Acme")
            for (let i = 0; i < 4; ++i)
                keyClick(Qt.Key_Backspace)
            tryCompare(inDialog(dialog, "repeated-section-entry-0"), "title", "Experience 1")

            mouseClick(inDialog(dialog, "repeated-section-add"))
            tryVerify(() => dialogItem(dialog, "repeated-section-entry-1") !== null)
            verify(inDialog(dialog, "repeated-section-entry-1").selected)
            compare(inDialog(dialog, "editor-field-duration").text, "")
            mouseClick(inDialog(dialog, "repeated-section-save"))
            tryCompare(results, "length", 1)
            compare(results[0].length, 2)
            compare(results[0][0].duration, "2021")
            compare(results[0][1].company, "")
        }

        // With A and B, deleting A shows B's texts; deleting the only one leaves a fresh blank.
        function test_repeatedDialogDelete() {
            const dialog = createTemporaryObject(repeatedDialogComponent, window,
                                                 { title: "Experience", kind: ResumeItemListEditor.Experience,
                                                   items: [{ company: "A", position: "", duration: "", location: "", description: "" },
                                                           { company: "B", position: "P", duration: "", location: "", description: "" }] })
            dialog.finished.connect(result => results.push(result))
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(inDialog(dialog, "repeated-section-delete"))
            tryCompare(inDialog(dialog, "editor-field-company"), "text", "B")
            compare(inDialog(dialog, "editor-field-position").text, "P")
            verify(dialogItem(dialog, "repeated-section-entry-1") === null)
            mouseClick(inDialog(dialog, "repeated-section-delete"))
            tryCompare(inDialog(dialog, "editor-field-company"), "text", "")
            compare(inDialog(dialog, "repeated-section-entry-0").title, "Experience 1")
            verify(dialog.opened)
            mouseClick(inDialog(dialog, "repeated-section-save"))
            tryCompare(results, "length", 1)
            compare(results[0].length, 0)
        }

        // An existing section with an empty title is titled "添加自定义模块"; Delete gives deleted.
        function test_customDialogDeleteOfAnUntitledSection() {
            const dialog = createTemporaryObject(customDialogComponent, window,
                                                 { section: { sectionTitle: "", sectionContent: "x" }, isNew: false, deletable: true })
            dialog.finished.connect(result => results.push(result))
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "添加自定义模块")
            typeInto(inDialog(dialog, "editor-field-sectionTitle"), "T")
            compare(dialog.title, "添加自定义模块")
            mouseClick(inDialog(dialog, "custom-section-dialog-delete"))
            tryCompare(results, "length", 1)
            compare(results[0].deleted, true)
            compare(results[0].section, null)
        }
    }
}
