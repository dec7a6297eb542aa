pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Test

// The live interview's settings sheet over a loaded copilot view model: switches, the answer
// prompts (list, add, edit, delete, select), the translation display, the tier dialog.
Item {
    id: window
    width: 1280
    height: 720

    Component { id: sheetComponent; InSessionSettingsSheet {} }
    Component { id: spyComponent; SignalSpy {} }

    CopilotTestCase {
        name: "CopilotInSessionSheet"
        when: windowShown

        // The sheet, opened, over `f`'s view model; `toasts` records its error toasts.
        function openSheet(f) {
            const root = createTemporaryObject(sheetComponent, window, { viewModel: f.viewModel })
            const toasts = createTemporaryObject(spyComponent, window, { target: root, signalName: "errorToast" })
            root.open()
            const sheet = findChild(root, "in-session-settings-sheet")
            tryCompare(sheet, "opened", true)
            return { root: root, sheet: sheet, toasts: toasts }
        }
        function openList(s) {
            press(item(s.sheet, "in-session-prompts-view"))
            const list = findChild(s.root, "in-session-prompt-list")
            tryCompare(list, "opened", true)
            return list
        }
        function rowNames(list) {
            let names = []
            for (let i = 0; ; ++i) {
                const row = findChild(list.contentItem, "prompt-row-" + i)
                if (row === null)
                    return names
                names.push(row.name + (row.current ? "*" : ""))
            }
        }
        // Adds a prompt through the sheet's own dialog; the list stays open under it.
        function addThroughSheet(s, list, name, content) {
            press(item(list, "prompt-list-new"))
            const edit = findChild(s.root, "prompt-edit-dialog")
            tryCompare(edit, "opened", true)
            compare(edit.title, "新建提示词")
            verify(list.visible)
            item(edit, "prompt-name").text = name
            item(edit, "prompt-content").text = content
            press(item(edit, "prompt-save"))
            return edit
        }

        function test_autoJumpSwitchFlipsAndRelabels() {
            const f = fixture()
            f.viewModel.autoJumpToNewQuestion = true
            const s = openSheet(f)
            const row = item(s.sheet, "in-session-auto-jump")
            compare(findChild(row, "option-label").text, "自动跳转到新问题")
            compare(row.iconName, "arrow_circle_right_filled")
            verify(row.on)
            mouseClick(row)
            compare(f.viewModel.autoJumpToNewQuestion, false)
            compare(findChild(row, "option-label").text, "不自动跳转到新问题")
            compare(row.iconName, "arrow_circle_right")
            verify(!row.on)
        }

        function test_knowledgeBaseIconFollowsTheFlag() {
            const f = fixture()
            const s = openSheet(f)
            const kb = item(s.sheet, "in-session-knowledge-base")
            compare(kb.iconName, "psychology_filled")
            mouseClick(kb)
            compare(f.viewModel.knowledgeBaseEnabled, false)
            compare(kb.iconName, "psychology")
            compare(findChild(kb, "option-label").text, "知识库未启用")
        }

        // In the Part's order, each tap sets its own mode, whether or not the session translates;
        // the choice is not stored.
        function test_translationModes_data() {
            return [
                { tag: "original only", index: 0, label: "仅原文", mode: "ShowTranslation.onlyOriginal" },
                { tag: "translation only", index: 1, label: "仅翻译", mode: "ShowTranslation.onlyTranslation" },
                { tag: "both", index: 2, label: "原文和翻译", mode: "ShowTranslation.both" }
            ]
        }
        function test_translationModes(data) {
            const f = fixture()
            // Start away from the mode under test.
            f.viewModel.showTranslation = data.mode === "ShowTranslation.both" ? 1 : 0
            const s = openSheet(f)
            let options = []
            const column = findChild(s.sheet.contentItem, "in-session-translation-0").parent
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.objectName.startsWith("in-session-translation-"))
                    options.push(child)
            }
            compare(options.map((o) => findChild(o, "option-label").text), ["仅原文", "仅翻译", "原文和翻译"])
            const option = options[data.index]
            mouseClick(option)
            compare(f.showTranslationName(), data.mode)
            for (let i = 0; i < options.length; ++i)
                compare(options[i].on, i === data.index, options[i].label)
            // Not kept across runs.
            f.restart()
            compare(f.showTranslationName(), "ShowTranslation.both")
        }

        function test_currentPromptBox() {
            const f = fixture()
            let s = openSheet(f)
            compare(item(s.sheet, "in-session-current-prompt-name").text, "默认回答方式")
            compare(item(s.sheet, "in-session-current-prompt-icon").name, "info")
            verify(!item(s.sheet, "in-session-current-prompt-description").visible)
            s.root.close()
            tryCompare(s.sheet, "visible", false)

            f.addPrompt("简短", "每个要点一句话")
            tryVerify(() => f.viewModel.answerInstructions.rowCount() === 1)
            s = openSheet(f)
            compare(item(s.sheet, "in-session-current-prompt-name").text, "当前启用指令: 简短")
            compare(item(s.sheet, "in-session-current-prompt-icon").name, "check_circle")
            const description = item(s.sheet, "in-session-current-prompt-description")
            verify(description.visible)
            compare(description.text, "每个要点一句话")
        }

        // "查看" shows the empty list; the first prompt added over it becomes current, shows marked
        // in the list (still open) and in the sheet's box.
        function test_addFirstPromptOverTheList() {
            const f = fixture()
            const s = openSheet(f)
            const list = openList(s)
            compare(list.title, "回答提示词")
            verify(item(list, "prompt-list-empty").visible)
            const edit = addThroughSheet(s, list, "简短", "一句话回答")
            tryCompare(edit, "visible", false)
            verify(list.visible)
            compare(rowNames(list), ["简短*"])
            verify(!item(list, "prompt-list-empty").visible)
            compare(item(s.sheet, "in-session-current-prompt-name").text, "当前启用指令: 简短")
            compare(s.toasts.count, 0)
        }

        // The list follows the view model while open: a prompt added elsewhere shows at once.
        function test_listFollowsTheViewModel() {
            const f = fixture()
            const s = openSheet(f)
            const list = openList(s)
            f.addPrompt("口语", "用口语化的表达")
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            compare(rowNames(list), ["口语*"])
        }

        // Rows are matched by name: two prompts named like the current one are both marked.
        function test_rowsMatchTheCurrentPromptByName() {
            const f = fixture()
            f.addPrompt("简短", "一")
            f.addPrompt("简短", "二")
            f.addPrompt("详细", "三")
            const s = openSheet(f)
            const list = openList(s)
            tryVerify(() => findChild(list.contentItem, "prompt-row-2") !== null)
            compare(rowNames(list), ["简短*", "简短*", "详细"])
        }

        function test_selectingClosesTheListAndRebuildsTheBox() {
            const f = fixture()
            f.addPrompt("简短", "一")
            f.addPrompt("详细", "展开说明")
            const s = openSheet(f)
            const list = openList(s)
            tryVerify(() => findChild(list.contentItem, "prompt-row-1") !== null)
            item(list, "prompt-row-1").chosen()
            tryCompare(list, "visible", false)
            compare(item(s.sheet, "in-session-current-prompt-name").text, "当前启用指令: 详细")
            // The current one again closes without an error.
            const again = openList(s)
            item(again, "prompt-row-1").chosen()
            tryCompare(again, "visible", false)
            verify(!findChild(s.root, "in-session-snack").visible)
        }

        function test_failedSelectionKeepsTheListWithASnack() {
            const f = fixture()
            f.addPrompt("简短", "一")
            f.addPrompt("详细", "二")
            const s = openSheet(f)
            const list = openList(s)
            f.failWrites("INTERVIEW_CURRENT_INTERVIEW_ANSWER_INSTRUCTION_ID")
            tryVerify(() => findChild(list.contentItem, "prompt-row-1") !== null)
            item(list, "prompt-row-1").chosen()
            const snack = findChild(s.root, "in-session-snack")
            tryCompare(snack, "visible", true)
            compare(snack.text, "提示词选择失败，请重试")
            verify(list.visible)
            compare(item(s.sheet, "in-session-current-prompt-name").text, "当前启用指令: 简短")
            compare(s.toasts.count, 0)
        }

        function test_editOverTheList() {
            const f = fixture()
            f.addPrompt("简短", "一句话")
            const s = openSheet(f)
            const list = openList(s)
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            press(findChild(item(list, "prompt-row-0"), "prompt-edit"))
            const edit = findChild(s.root, "prompt-edit-dialog")
            tryCompare(edit, "opened", true)
            compare(edit.title, "编辑回答提示词")
            verify(list.visible)
            const name = item(edit, "prompt-name")
            compare(name.text, "简短")
            compare(item(edit, "prompt-content").text, "一句话")
            // No counters and no cap in the session's form.
            verify(!findChild(name, "field-counter").visible)
            name.text = "  简洁  "
            press(item(edit, "prompt-save"))
            tryCompare(edit, "visible", false)
            verify(list.visible)
            compare(rowNames(list), ["简洁*"])
            compare(item(s.sheet, "in-session-current-prompt-name").text, "当前启用指令: 简洁")
        }

        // Failed saves are error toasts; the dialog keeps what was typed.
        function test_failedSaveToastsTheWordedReason_data() {
            return [
                { tag: "empty name", name: "", content: "一句话", text: "请输入提示词名称" },
                { tag: "name too long", name: "名".repeat(33), content: "一句话", text: "名称最多 32 个字符" },
                { tag: "empty content", name: "简短", content: "  ", text: "请输入提示词内容" },
                { tag: "content too long", name: "简短", content: "字".repeat(501), text: "内容最多 500 个字符" },
                { tag: "storage", name: "简短", content: "一句话", failStore: true, text: "提示词保存失败，请重试" }
            ]
        }
        function test_failedSaveToastsTheWordedReason(data) {
            const f = fixture()
            const s = openSheet(f)
            const list = openList(s)
            if (data.failStore)
                f.failWrites("INTERVIEW_INTERVIEW_ANSWER_INSTRUCTIONS")
            const edit = addThroughSheet(s, list, data.name, data.content)
            tryCompare(s.toasts, "count", 1)
            compare(s.toasts.signalArguments[0][0], data.text)
            verify(edit.visible)
            compare(item(edit, "prompt-name").text, data.name)
            compare(item(edit, "prompt-content").text, data.content)
            verify(!findChild(s.root, "in-session-snack").visible)
        }

        // Deleting asks first (460 wide); yes removes the row in the list, which stays open; a
        // failed removal is an error toast and the row stays.
        function test_deleteOverTheList_data() {
            return [
                { tag: "removed", fail: false },
                { tag: "storage fails", fail: true }
            ]
        }
        function test_deleteOverTheList(data) {
            const f = fixture()
            f.addPrompt("简短", "一")
            const s = openSheet(f)
            const list = openList(s)
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            if (data.fail)
                f.failWrites("INTERVIEW_INTERVIEW_ANSWER_INSTRUCTIONS")
            press(findChild(item(list, "prompt-row-0"), "prompt-delete"))
            const confirm = findChild(s.root, "prompt-delete-confirm")
            tryCompare(confirm, "opened", true)
            compare(confirm.title, "删除指令")
            compare(confirm.maxWidth, 460)
            compare(item(confirm, "confirm-message").text, "确定要删除这个指令吗？此操作无法撤销。")
            verify(list.visible)
            press(item(confirm, "confirm-yes"))
            tryCompare(confirm, "visible", false)
            verify(list.visible)
            if (data.fail) {
                tryCompare(s.toasts, "count", 1)
                compare(s.toasts.signalArguments[0][0], "提示词删除失败，请重试")
                compare(rowNames(list), ["简短*"])
            } else {
                tryVerify(() => rowNames(list).length === 0)
                verify(item(list, "prompt-list-empty").visible)
                compare(s.toasts.count, 0)
                compare(item(s.sheet, "in-session-current-prompt-name").text, "默认回答方式")
            }
        }

        // Tooltips on the row actions, their accessible names kept.
        function test_rowActionsHaveTooltips() {
            const f = fixture()
            f.addPrompt("简短", "一")
            const s = openSheet(f)
            const list = openList(s)
            tryVerify(() => findChild(list.contentItem, "prompt-row-0") !== null)
            const row = item(list, "prompt-row-0")
            const edit = findChild(row, "prompt-edit")
            const remove = findChild(row, "prompt-delete")
            compare(edit.toolTip, "编辑回答提示词")
            compare(remove.toolTip, "删除")
            compare(edit.Accessible.name, "编辑回答提示词")
            compare(remove.Accessible.name, "删除")
        }

        // The screen height less 260, between 220 and the ceiling: 420 for prompts, 360 for tiers.
        function test_listHeights_data() {
            return [
                { tag: "700 high", height: 700, prompts: 420, tiers: 360 },
                { tag: "600 high", height: 600, prompts: 340, tiers: 340 },
                { tag: "400 high", height: 400, prompts: 220, tiers: 220 }
            ]
        }
        function test_listHeights(data) {
            const view = window.Window.window
            view.height = data.height
            tryCompare(T.Overlay.overlay, "height", data.height)
            const f = fixture()
            const s = openSheet(f)
            const list = openList(s)
            compare(item(list, "in-session-prompt-list-box").height, data.prompts)
            press(item(list, "prompt-list-close"))
            tryCompare(list, "visible", false)
            press(item(s.sheet, "in-session-tier"))
            const tiers = findChild(s.root, "model-tier-picker")
            tryCompare(tiers, "opened", true)
            compare(item(tiers, "model-tier-list").height, data.tiers)
        }
        // The tier row shows the tier; choosing the current tier again sends it again; closing
        // the dialog with its button changes nothing.
        function test_tierDialog() {
            const f = fixture()
            f.runSession()
            const s = openSheet(f)
            const row = item(s.sheet, "in-session-tier")
            compare(row.title, "标准")
            compare(row.leadingIcon, "speed")
            press(row)
            const tiers = findChild(s.root, "model-tier-picker")
            tryCompare(tiers, "opened", true)
            compare(tiers.title, "回答模型")
            compare(tiers.icon, "auto_awesome")
            verify(item(tiers, "model-tier-standard").current)
            verify(!item(tiers, "model-tier-pro").current)
            press(item(tiers, "dialog-close"))
            tryCompare(tiers, "visible", false)
            compare(f.sentSettingsCount(), 0)

            press(row)
            tryCompare(tiers, "opened", true)
            mouseClick(item(tiers, "model-tier-standard"))
            tryCompare(tiers, "visible", false)
            compare(f.sentSettingsCount(), 1)
            compare(f.sentModelTier(0), "standard")
        }

        function test_sheetClosesOnTapOutsideAndDownwardDrag_data() {
            return [
                { tag: "tap outside" },
                { tag: "drag down", drag: 200 },
                { tag: "short drag springs back", drag: 30, stays: true },
                { tag: "confirm" , confirm: true }
            ]
        }
        function test_sheetClosesOnTapOutsideAndDownwardDrag(data) {
            const f = fixture()
            const s = openSheet(f)
            const closed = createTemporaryObject(spyComponent, window, { target: s.root, signalName: "closed" })
            if (data.confirm) {
                press(findChild(s.sheet.contentItem, "in-session-confirm"))
            } else if (data.drag !== undefined) {
                const area = findChild(s.sheet.contentItem, "sheet-drag-area")
                mouseDrag(area, area.width / 3, area.height / 2, 0, data.drag)
            } else {
                mouseClick(window, 4, 4)
            }
            if (data.stays) {
                wait(0)
                verify(s.sheet.visible)
                compare(closed.count, 0)
            } else {
                tryCompare(s.sheet, "visible", false)
                compare(closed.count, 1)
            }
        }
    }
}
