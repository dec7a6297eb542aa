pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Test

Item {
    id: window
    width: 1280
    height: 720

    Component { id: promptEditorComponent; AnswerPromptEditor {} }
    Component { id: hotwordEditorComponent; HotwordEditor {} }

    CopilotTestCase {
        name: "CopilotEditors"
        when: windowShown


        // Counters, the unsaved-changes question, and a new prompt that is current after a
        // restart and reaches a running session when chosen again.
        function test_promptEditorAddsAndKeepsPrompt() {
            let f = fixture()
            let editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            verify(item(list, "prompt-default").current)
            press(item(list, "prompt-list-new"))

            const edit = findChild(editor, "prompt-edit-dialog")
            tryCompare(edit, "opened", true)
            tryCompare(list, "visible", false)
            const name = item(edit, "prompt-name")
            const content = item(edit, "prompt-content")
            compare(findChild(name, "field-counter").text, "0/32")
            compare(findChild(content, "field-counter").text, "0/500")
            name.text = "简短"
            compare(findChild(name, "field-counter").text, "2/32")
            name.text = "x".repeat(40)
            compare(findChild(name, "field-counter").text, "32/32")
            name.text = "简短"

            // Cancel with edits asks; "取消" keeps the dialog and the text.
            press(item(edit, "prompt-cancel"))
            const discard = findChild(edit, "prompt-discard-confirm")
            tryCompare(discard, "opened", true)
            press(item(discard, "confirm-no"))
            tryCompare(discard, "visible", false)
            verify(edit.visible)
            compare(name.text, "简短")

            // A name of spaces is refused inside the dialog.
            name.text = "   "
            content.text = "一句话回答"
            press(item(edit, "prompt-save"))
            tryCompare(item(edit, "prompt-error"), "text", "请输入提示词名称")
            verify(edit.visible)
            verify(name.enabled)

            name.text = "简短"
            press(item(edit, "prompt-save"))
            tryCompare(edit, "visible", false)
            tryCompare(list, "opened", true)
            const row = item(list, "prompt-row-0")
            compare(row.name, "简短")
            verify(row.current)
            press(item(list, "prompt-list-close"))
            tryCompare(list, "visible", false)

            f.restart()
            editor.viewModel = f.viewModel
            f.runSession()
            editor.open()
            tryCompare(list, "opened", true)
            verify(item(list, "prompt-row-0").current)
            item(list, "prompt-default").chosen()
            tryCompare(list, "visible", false)
            editor.open()
            tryCompare(list, "opened", true)
            item(list, "prompt-row-0").chosen()
            tryCompare(list, "visible", false)
            verify(f.sentSettingsCount() >= 1)
            compare(f.sentAnswerInstruction(f.sentSettingsCount() - 1), "一句话回答")
        }

        // The fields count and cut in characters (code points), never inside a surrogate pair.
        function test_promptFieldsCountCodePoints_data() {
            const smile = String.fromCodePoint(0x1F600)
            return [
                { tag: "31 letters and an emoji", field: "prompt-name", typed: "a".repeat(31) + smile, kept: "a".repeat(31) + smile, counter: "32/32" },
                { tag: "31 letters and two emoji", field: "prompt-name", typed: "a".repeat(31) + smile + smile, kept: "a".repeat(31) + smile, counter: "32/32" },
                { tag: "20 emoji", field: "prompt-name", typed: smile.repeat(20), kept: smile.repeat(20), counter: "20/32" },
                { tag: "40 emoji", field: "prompt-name", typed: smile.repeat(40), kept: smile.repeat(32), counter: "32/32" },
                { tag: "content 499 and two emoji", field: "prompt-content", typed: "x".repeat(499) + smile + smile, kept: "x".repeat(499) + smile, counter: "500/500" }
            ]
        }
        function test_promptFieldsCountCodePoints(data) {
            const f = fixture()
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            press(item(list, "prompt-list-new"))
            const edit = findChild(editor, "prompt-edit-dialog")
            tryCompare(edit, "opened", true)
            const field = item(edit, data.field)
            field.text = data.typed
            compare(field.text, data.kept)
            compare(findChild(field, "field-counter").text, data.counter)
            // No lone surrogate at the end.
            const last = field.text.charCodeAt(field.text.length - 1)
            verify(last < 0xD800 || last > 0xDBFF)
        }

        // The dialog list shows the prompts as they were when it opened.
        function test_promptListDialogIsASnapshot() {
            const f = fixture()
            f.addPrompt("简短", "一")
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            f.addPrompt("详细", "二")
            tryVerify(() => f.viewModel.answerInstructions.rowCount() === 2)
            wait(0)
            compare(findChild(list.contentItem, "prompt-row-1"), null)
            verify(item(list, "prompt-row-0").current)
            compare(list.maxWidth, 640)
            // At 720 high: 720 - 260 = 460, the dialog's ceiling.
            compare(item(list, "prompt-list").height, 460)
            press(item(list, "prompt-list-close"))
            tryCompare(list, "visible", false)
            editor.open()
            tryCompare(list, "opened", true)
            verify(findChild(list.contentItem, "prompt-row-1") !== null)
        }

        // Home's list marks the current prompt by its id: of two prompts with one name only the
        // current one is marked, and the default style is not (the live sheet matches by name).
        function test_homeListMarksTheCurrentPromptById() {
            const f = fixture()
            f.addPrompt("简短", "一")
            f.addPrompt("简短", "二")
            tryVerify(() => f.viewModel.answerInstructions.rowCount() === 2)
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            tryVerify(() => findChild(list.contentItem, "prompt-row-1") !== null)
            verify(item(list, "prompt-row-0").current)
            verify(!item(list, "prompt-row-1").current)
            verify(!item(list, "prompt-default").current)
        }

        // The page form (narrow windows) follows the view model, and its cards carry a menu with
        // edit and delete; a delete closes the page, asks, and opens the page again.
        function test_promptPageCardsHaveTheMenu() {
            const view = window.Window.window
            view.width = 390
            view.height = 844
            tryCompare(T.Overlay.overlay, "width", 390)
            const f = fixture()
            f.addPrompt("简短", "一")
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const page = findChild(editor, "prompt-list-page")
            tryCompare(page, "opened", true)
            tryVerify(() => findChild(page.contentItem, "prompt-row-0") !== null)
            f.addPrompt("详细", "二")
            tryVerify(() => findChild(page.contentItem, "prompt-row-1") !== null)
            const card = item(page, "prompt-row-0")
            verify(!findChild(card, "prompt-edit").visible)
            verify(!findChild(card, "prompt-delete").visible)

            press(findChild(card, "prompt-menu-button"))
            const menu = findChild(card, "prompt-menu")
            tryCompare(menu, "opened", true)
            // Opened from a button at the row's right end: whole inside the window, clear of its
            // edges, as the theme's white card with the light border.
            const box = menu.background.mapToItem(null, 0, 0)
            verify(box.x >= 8 && box.x + menu.background.width <= T.Overlay.overlay.width - 8,
                   "menu at " + box.x + ", " + menu.background.width + " wide")
            compare(String(menu.background.color), "#ffffff")
            compare(String(menu.background.border.color), "#ece7e1")
            compare(menu.itemAt(0).text, "编辑回答提示词")
            compare(menu.itemAt(1).text, "删除")
            mouseClick(menu.itemAt(1))
            tryCompare(menu, "visible", false)
            const confirm = findChild(editor, "prompt-delete-confirm")
            tryCompare(confirm, "opened", true)
            tryCompare(page, "visible", false)
            compare(confirm.maxWidth, 480)
            press(item(confirm, "confirm-yes"))
            tryCompare(page, "opened", true)
            tryVerify(() => findChild(page.contentItem, "prompt-row-1") === null)
            compare(item(page, "prompt-row-0").name, "详细")
        }

        // Home's delete: a failure is a snack bar, and the list comes back either way.
        function test_deleteReopensTheList_data() {
            return [ { tag: "removed", fail: false }, { tag: "storage fails", fail: true } ]
        }
        function test_deleteReopensTheList(data) {
            const f = fixture()
            f.addPrompt("简短", "一")
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            if (data.fail)
                f.failWrites("INTERVIEW_INTERVIEW_ANSWER_INSTRUCTIONS")
            press(findChild(item(list, "prompt-row-0"), "prompt-delete"))
            const confirm = findChild(editor, "prompt-delete-confirm")
            tryCompare(confirm, "opened", true)
            tryCompare(list, "visible", false)
            press(item(confirm, "confirm-yes"))
            tryCompare(list, "opened", true)
            const snack = findChild(editor, "prompt-snack")
            if (data.fail) {
                tryCompare(snack, "visible", true)
                compare(snack.text, "提示词删除失败，请重试")
                verify(findChild(list.contentItem, "prompt-row-0") !== null)
            } else {
                verify(!snack.visible)
                compare(findChild(list.contentItem, "prompt-row-0"), null)
            }
        }

        function test_untouchedAddDialogClosesWithoutQuestion() {
            const f = fixture()
            const editor = createTemporaryObject(promptEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const list = findChild(editor, "prompt-list-dialog")
            tryCompare(list, "opened", true)
            press(item(list, "prompt-list-new"))
            const edit = findChild(editor, "prompt-edit-dialog")
            tryCompare(edit, "opened", true)
            press(item(edit, "dialog-close"))
            tryCompare(edit, "visible", false)
            verify(!findChild(edit, "prompt-discard-confirm").visible)
            tryCompare(list, "opened", true)
        }

        function test_hotwordEditorSplitsCountsAndSaves() {
            const f = fixture((x) => x.setHotwords(["Kafka"]))
            const editor = createTemporaryObject(hotwordEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const dialog = findChild(editor, "hotword-dialog")
            tryCompare(dialog, "opened", true)
            const field = item(dialog, "hotword-field")
            compare(field.text, "Kafka")
            compare(item(dialog, "hotword-counter").text, "1/200")
            field.text = "GraphQL,graphql；Kubernetes\n\n  k8s  "
            compare(item(dialog, "hotword-counter").text, "3/200")
            press(item(dialog, "hotword-save"))
            tryCompare(dialog, "visible", false)
            compare(f.replacedHotwords(), ["GraphQL", "Kubernetes", "k8s"])
            const snack = findChild(editor, "hotword-snack")
            tryCompare(snack, "visible", true)
            compare(snack.text, "专业词已保存")
        }

        // While generating, a spinner takes the place of the button's icon (its label stays);
        // the merged draft then replaces the text.
        function test_hotwordGenerateShowsItsProgressInTheIcon() {
            const f = fixture((x) => { x.setHotwords(["Kafka"]); x.setResumes(1, 2) })
            f.selectFirstResume()
            f.holdGeneration()
            const editor = createTemporaryObject(hotwordEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const dialog = findChild(editor, "hotword-dialog")
            tryCompare(dialog, "opened", true)
            const generate = item(dialog, "hotword-generate")
            press(generate)
            tryVerify(() => findChild(generate, "button-icon-spinner").visible)
            verify(!findChild(generate, "button-icon").visible)
            verify(findChild(generate, "button-content").visible)
            compare(generate.label, "根据简历生成")
            verify(!generate.enabled)
            verify(!item(dialog, "hotword-save").enabled)
            f.releaseGeneration()
            tryCompare(item(dialog, "hotword-field"), "text", "Kafka\nQt")
            verify(!findChild(generate, "button-icon-spinner").visible)
            verify(generate.enabled)
        }

        function test_hotwordEditorCountsOverLimitAndRefuses() {
            const f = fixture()
            const editor = createTemporaryObject(hotwordEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const dialog = findChild(editor, "hotword-dialog")
            tryCompare(dialog, "opened", true)
            let terms = []
            for (let i = 0; i < 204; ++i)
                terms.push("term" + i)
            item(dialog, "hotword-field").text = terms.join("\n")
            const counter = item(dialog, "hotword-counter")
            compare(counter.text, "204/200")
            compare(Qt.colorEqual(counter.color, AppTheme.error), true)
            press(item(dialog, "hotword-save"))
            compare(item(dialog, "hotword-message-text").text, "最多保存 200 个专业词")
            compare(f.hotwordSaves(), 0)
        }

        function test_hotwordEditorAsksBeforeDroppingChanges_data() {
            return [
                { tag: "kept", discard: false, open: true },
                { tag: "discarded", discard: true, open: false }
            ]
        }
        function test_hotwordEditorAsksBeforeDroppingChanges(data) {
            const f = fixture((x) => x.setHotwords(["Kafka"]))
            const editor = createTemporaryObject(hotwordEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const dialog = findChild(editor, "hotword-dialog")
            tryCompare(dialog, "opened", true)
            // Only the letter case of a repeated term: no change, leaves at once.
            item(dialog, "hotword-field").text = "Kafka\nkafka"
            press(item(dialog, "dialog-close"))
            tryCompare(dialog, "visible", false)

            editor.open()
            tryCompare(dialog, "opened", true)
            item(dialog, "hotword-field").text = "Kafka\nRedis"
            press(item(dialog, "dialog-close"))
            const confirm = findChild(editor, "hotword-discard-confirm")
            tryCompare(confirm, "opened", true)
            press(item(confirm, data.discard ? "confirm-yes" : "confirm-no"))
            tryCompare(confirm, "visible", false)
            if (data.open) {
                // Still there once the frame's deferred work has run.
                wait(0)
                wait(0)
                verify(dialog.visible)
            } else {
                tryCompare(dialog, "visible", false)
            }
            compare(f.hotwordSaves(), 0)
            if (data.open)
                compare(item(dialog, "hotword-field").text, "Kafka\nRedis")
        }

        // "red" or "green", by the hue of `c`.
        function hueName(c) {
            if (c.hsvSaturation < 0.3)
                return "grey"
            if (c.hsvHue < 0.05 || c.hsvHue > 0.95)
                return "red"
            if (c.hsvHue >= 0.25 && c.hsvHue <= 0.5)
                return "green"
            return "other"
        }

        // The editor's one message line: a failure in red (the draft stays and nothing is
        // announced as saved), the generated draft's notice in green.
        function test_hotwordEditorMessages_data() {
            let many = []
            for (let i = 0; i < 201; ++i)
                many.push("term" + i)
            return [
                { tag: "save fails", action: "save", text: "Kafka\nRedis", failSave: true, message: "专业词保存失败", tone: "red" },
                { tag: "too many terms", action: "save", text: many.join("\n"), message: "最多保存 200 个专业词", tone: "red" },
                { tag: "term too long", action: "save", text: "k".repeat(65), message: "单个专业词不能超过 64 个字符", tone: "red" },
                { tag: "generated", action: "generate", resume: true, text: "Kafka", message: "已根据当前资料生成专业词", tone: "green",
                  after: "Kafka\nQt" },
                { tag: "generation fails", action: "generate", resume: true, failGenerate: true, text: "Kafka",
                  message: "专业词生成失败", tone: "red" },
                { tag: "no resume", action: "generate", text: "Kafka", message: "请先选择简历，再生成专业词", tone: "red" }
            ]
        }
        function test_hotwordEditorMessages(data) {
            const f = fixture((x) => {
                x.setHotwords(["Kafka"])
                if (data.resume)
                    x.setResumes(1, 2)
                if (data.failSave)
                    x.failHotwordSaves()
                if (data.failGenerate)
                    x.failHotwordGeneration()
            })
            if (data.resume)
                f.selectFirstResume()
            const editor = createTemporaryObject(hotwordEditorComponent, window, { viewModel: f.viewModel })
            editor.open()
            const dialog = findChild(editor, "hotword-dialog")
            tryCompare(dialog, "opened", true)
            const field = item(dialog, "hotword-field")
            field.text = data.text
            press(item(dialog, data.action === "save" ? "hotword-save" : "hotword-generate"))
            const message = item(dialog, "hotword-message-text")
            tryCompare(message, "text", data.message)
            verify(item(dialog, "hotword-message").visible)
            compare(hueName(message.color), data.tone)
            compare(field.text, data.after !== undefined ? data.after : data.text)
            wait(0)
            verify(dialog.visible)
            verify(!findChild(editor, "hotword-snack").visible)
            compare(f.hotwordSaves(), 0)
        }
    }
}
