pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.Shell
import Velmotin.Test

// The resume section editor pages, opened through their routes over the application's router as
// the resume view opens them: the leave check, the list pages' add and delete, and what "onSave"
// receives.
Item {
    id: window
    width: 390
    height: 844

    Component {
        id: routerComponent
        RouterFixture {}
    }
    Component {
        id: notificationsComponent
        NotificationFixture {}
    }
    Component {
        id: mainComponent
        Main { anchors.fill: parent }
    }

    TestCase {
        name: "ResumeEditorPages"
        when: windowShown

        property var made: []
        property var fixture
        property var stack
        property var saves: []
        property int deletes: 0

        function make(component, parent, properties) {
            const object = component.createObject(parent, properties || {})
            verify(object, "could not create " + component)
            made.push(object)
            return object
        }

        function init() {
            AppTheme.reducedMotion = true
            saves = []
            deletes = 0
            fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window, { router: fixture.router, notifications: notifications.manager })
            fixture.signedIn = true
            fixture.router.go("/")
            stack = findChild(main, "root-navigator")
            tryVerify(() => stack.currentItem !== null && !stack.busy)
        }
        function cleanup() {
            while (made.length > 0)
                made.pop().destroy()
            wait(0)
        }

        // Pushes an editor route with its argument map (the callbacks record what they get) and
        // waits for its page.
        function open(route, extra, pageName) {
            const depth = stack.depth
            extra.onSave = value => saves.push(value)
            fixture.router.push(route, extra)
            tryCompare(stack, "depth", depth + 1)
            tryCompare(stack, "busy", false)
            const page = stack.currentItem
            compare(page.objectName, pageName)
            waitForItemPolished(page)
            return page
        }
        function project(name) {
            return { name: name, role: "R-" + name, duration: "2020", location: "上海", description: "D-" + name }
        }
        function threeProjects() {
            return { projects: [project("A"), project("B"), project("C")], sectionTitle: "Projects" }
        }
        function typeInto(field, text) {
            const input = findChild(field, "resume-editor-input")
            // The card may lie below the fold: focus the box as Tab would.
            input.forceActiveFocus()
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
        function leaveDialog(page) {
            return findChild(page, "resume-editor-leave-dialog")
        }

        function test_leaveAfterAnEditAsks_data() {
            return [
                { tag: "platform back, discard", via: "escape", answer: "discard", saved: 0, stays: false },
                { tag: "platform back, save", via: "escape", answer: "save", saved: 1, stays: false },
                { tag: "platform back, tap outside", via: "escape", answer: "outside", saved: 0, stays: true },
                { tag: "back arrow, discard", via: "arrow", answer: "discard", saved: 0, stays: false },
                { tag: "back arrow, save", via: "arrow", answer: "save", saved: 1, stays: false },
                { tag: "back arrow, tap outside", via: "arrow", answer: "outside", saved: 0, stays: true }
            ]
        }
        function test_leaveAfterAnEditAsks(data) {
            const page = open("/resumes/editor/project", threeProjects(), "project-editor-screen")
            const depth = stack.depth
            const card = findChild(page, "resume-editor-card-1")
            typeInto(findChild(card, "resume-editor-field-role"), "x")
            const dialog = leaveDialog(page)
            verify(!dialog.opened)
            if (data.via === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(page, "app-bar-back"))
            tryCompare(dialog, "opened", true)
            compare(inDialog(dialog, "resume-editor-leave-message").text, "您有未保存的修改，是否要保存？")
            compare(dialog.title, "保存修改")

            if (data.answer === "outside")
                mouseClick(window, 4, window.height - 4)
            else
                mouseClick(inDialog(dialog, data.answer === "save" ? "resume-editor-leave-save" : "resume-editor-leave-discard"))
            tryCompare(dialog, "opened", false)
            compare(saves.length, data.saved)
            if (data.stays) {
                wait(0)
                compare(stack.depth, depth)
                compare(stack.currentItem, page)
                compare(findChild(findChild(page, "resume-editor-card-1"), "resume-editor-field-role").text, "R-Bx")
                return
            }
            tryCompare(stack, "depth", depth - 1)
            if (data.saved === 1) {
                compare(saves[0].length, 3)
                compare(saves[0][1].role, "R-Bx")
                compare(saves[0][0].role, "R-A")
            }
        }

        // Without changes every way back leaves at once; Save always hands over, here equal data.
        // Each editor's fields: [key, label, lines].
        function test_fieldLabels_data() {
            const listFields = first => first.concat([["duration", "时间", 1], ["location", "地点", 1], ["description", "描述", 5]])
            return [
                { tag: "experience", route: "/resumes/editor/experience", page: "experience-editor-screen",
                  extra: { experiences: [project("A")], sectionTitle: "Work" },
                  fields: listFields([["company", "公司", 1], ["position", "职位", 1]]) },
                { tag: "education", route: "/resumes/editor/education", page: "education-editor-screen",
                  extra: { educationList: [project("A")], sectionTitle: "Education" },
                  fields: listFields([["institution", "学校", 1], ["degreeProgram", "学位 & 专业", 1]]) },
                { tag: "project", route: "/resumes/editor/project", page: "project-editor-screen", extra: threeProjects(),
                  fields: listFields([["name", "项目名称", 1], ["role", "角色", 1]]) },
                { tag: "personal info", route: "/resumes/editor/personal-info", page: "personal-info-editor-screen",
                  extra: { personalInfo: { avatar: "", name: "", phone: "", email: "", other: "" }, sectionTitle: "联系方式" },
                  fields: [["name", "姓名", 1], ["phone", "电话", 1], ["email", "邮箱", 1], ["other", "其他", 3]] }
            ]
        }
        function test_fieldLabels(data) {
            const page = open(data.route, data.extra, data.page)
            const scope = findChild(page, "resume-editor-card-0") || page
            for (const [key, label, lines] of data.fields) {
                const field = findChild(scope, "resume-editor-field-" + key)
                verify(field, key)
                compare(field.label, label, key)
                compare(field.maxLines, lines, key)
            }
        }

        function test_saveWithoutEditsHandsOverEqualData() {
            const given = threeProjects()
            const page = open("/resumes/editor/project", given, "project-editor-screen")
            const depth = stack.depth
            mouseClick(findChild(page, "resume-editor-save"))
            tryCompare(stack, "depth", depth - 1)
            compare(saves.length, 1)
            compare(saves[0].length, 3)
            for (let i = 0; i < 3; ++i) {
                for (const key of ["name", "role", "duration", "location", "description"])
                    compare(saves[0][i][key], given.projects[i][key], key + " of " + i)
            }
        }

        function test_backWithoutChangesLeavesAtOnce() {
            const page = open("/resumes/editor/project", threeProjects(), "project-editor-screen")
            const depth = stack.depth
            // Focusing a field of a list page is no change.
            mouseClick(findChild(findChild(page, "resume-editor-card-0"), "resume-editor-input"))
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", depth - 1)
            compare(saves.length, 0)
        }

        // Deleting the second of three projects renumbers the third "Projects 2".
        function test_deleteRenumbers() {
            const page = open("/resumes/editor/project", threeProjects(), "project-editor-screen")
            mouseClick(findChild(findChild(page, "resume-editor-card-1"), "resume-editor-delete"))
            tryVerify(() => findChild(page, "resume-editor-card-2") === null)
            const second = findChild(page, "resume-editor-card-1")
            compare(findChild(second, "resume-editor-card-title").text, "Projects 2")
            compare(findChild(second, "resume-editor-field-name").text, "C")
            mouseClick(findChild(page, "resume-editor-save"))
            compare(saves.length, 1)
            compare(saves[0].map(p => p.name), ["A", "C"])
        }

        // An empty list opens with no card; Add appends a blank entry, saved blank.
        function test_emptyListOpensWithNoCard() {
            const page = open("/resumes/editor/education", { educationList: [], sectionTitle: "Education" }, "education-editor-screen")
            verify(findChild(page, "resume-editor-card-0") === null)
            mouseClick(findChild(page, "resume-editor-add"))
            tryVerify(() => findChild(page, "resume-editor-card-0") !== null)
            compare(findChild(findChild(page, "resume-editor-card-0"), "resume-editor-card-title").text, "Education 1")
            mouseClick(findChild(page, "resume-editor-save"))
            compare(saves.length, 1)
            compare(saves[0].length, 1)
            compare(saves[0][0].institution, "")
            compare(saves[0][0].degreeProgram, "")
        }

        // The personal-info result keeps the avatar the page never shows.
        function test_personalInfoKeepsTheAvatar() {
            const info = { avatar: "https://cdn.example.com/me.png", name: "Li", phone: "138", email: "li@example.com", other: "" }
            const page = open("/resumes/editor/personal-info", { personalInfo: info, sectionTitle: "联系方式" },
                              "personal-info-editor-screen")
            typeInto(findChild(page, "resume-editor-field-name"), "z")
            mouseClick(findChild(page, "resume-editor-save"))
            compare(saves.length, 1)
            compare(saves[0].avatar, info.avatar)
            compare(saves[0].name, "Liz")
            compare(saves[0].phone, "138")
        }

        // On the personal-info page, placing the cursor in a field is already a change.
        function test_personalInfoCursorCountsAsChange() {
            const info = { avatar: "", name: "Li", phone: "", email: "", other: "" }
            const page = open("/resumes/editor/personal-info", { personalInfo: info, sectionTitle: "联系方式" },
                              "personal-info-editor-screen")
            mouseClick(findChild(findChild(page, "resume-editor-field-phone"), "resume-editor-input"))
            keyClick(Qt.Key_Escape)
            tryCompare(leaveDialog(page), "opened", true)
        }

        // An existing custom section: the bin calls "onDelete" at once and the page stays.
        function test_existingCustomSectionDelete() {
            const page = open("/resumes/editor/custom-section-existing", {
                                  isNew: false, section: { sectionTitle: "证书", sectionContent: "CET-6" },
                                  onDelete: () => deletes++ }, "custom-section-editor-screen")
            const depth = stack.depth
            const bar = findChild(page, "resume-editor-delete-section")
            verify(bar.visible)
            mouseClick(bar)
            compare(deletes, 1)
            wait(0)
            compare(stack.depth, depth)
            mouseClick(findChild(page, "resume-editor-save"))
            compare(saves.length, 1)
            compare(saves[0].sectionTitle, "证书")
            compare(saves[0].sectionContent, "CET-6")
        }

        function test_newCustomSectionTitle() {
            const page = open("/resumes/editor/custom-section", { isNew: true, section: { sectionTitle: "", sectionContent: "" } },
                              "custom-section-editor-screen")
            verify(!findChild(page, "resume-editor-delete-section").visible)
            compare(page.title, "添加自定义模块")
        }
    }
}
