pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Test

Item {
    id: window
    width: 1280
    height: 720

    Component { id: fixtureComponent; CopilotFixture {} }
    Component { id: promptEditorComponent; AnswerPromptEditor {} }
    Component { id: hotwordEditorComponent; HotwordEditor {} }

    TestCase {
        name: "CopilotEditors"
        when: windowShown

        function fixture(setup) {
            const f = createTemporaryObject(fixtureComponent, window)
            if (setup)
                setup(f)
            f.start()
            return f
        }
        function item(popup, name) {
            const found = findChild(popup.contentItem, name)
            verify(found !== null, "no item " + name)
            return found
        }
        function press(control) {
            control.forceActiveFocus()
            control.clicked()
        }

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
            tryCompare(dialog, "visible", data.open)
            compare(f.hotwordSaves(), 0)
            if (data.open)
                compare(item(dialog, "hotword-field").text, "Kafka\nRedis")
        }
    }
}
