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
    Component { id: sheetComponent; InSessionSettingsSheet {} }
    Component { id: tierComponent; ModelTierPicker {} }
    Component { id: languageComponent; LanguagePicker {} }
    Component { id: edgeComponent; EdgeNodePicker {} }
    Component { id: resumeComponent; ResumePicker {} }
    Component { id: jdComponent; JdSelectorDialog {} }

    TestCase {
        name: "CopilotSettings"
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
        function textsOf(parent) {
            let out = []
            const walk = (node) => {
                if (node.text !== undefined && typeof node.text === "string" && node.visible)
                    out.push(node.text)
                const kids = node.children || []
                for (let i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(parent)
            return out
        }

        // Tier and knowledge base changed in the sheet reach the running session as one message
        // each and are stored.
        function test_sheetSendsAndStoresTierAndKnowledgeBase() {
            const f = fixture()
            f.runSession()
            const root = createTemporaryObject(sheetComponent, window, { viewModel: f.viewModel })
            root.open()
            const sheet = findChild(root, "in-session-settings-sheet")
            tryCompare(sheet, "opened", true)

            const kb = item(sheet, "in-session-knowledge-base")
            compare(findChild(kb, "option-label").text, "知识库已启用")
            mouseClick(kb)
            compare(f.sentSettingsCount(), 1)
            compare(f.sentKnowledgeBase(0), false)
            compare(f.stored("INTERVIEW_KNOWLEDGE_BASE_ENABLED"), false)
            compare(findChild(kb, "option-label").text, "知识库未启用")

            // By keyboard: a second click this soon would count as a double click.
            const tierRow = item(sheet, "in-session-tier")
            tierRow.forceActiveFocus()
            keyClick(Qt.Key_Return)
            const picker = findChild(root, "model-tier-picker")
            tryCompare(picker, "opened", true)
            mouseClick(item(picker, "model-tier-pro"))
            compare(f.sentSettingsCount(), 2)
            compare(f.sentModelTier(1), "pro")
            compare(f.stored("INTERVIEW_MODEL_TIER"), "pro")
            tryCompare(picker, "visible", false)
        }

        // Read before the tiers have loaded, the tier picker shows its loading line, no rows and
        // no error.
        function test_tierPickerWithoutTiersShowsLoading() {
            const f = fixture((x) => x.failModelTiers())
            const picker = createTemporaryObject(tierComponent, window, { viewModel: f.viewModel })
            picker.open()
            tryCompare(picker, "opened", true)
            verify(item(picker, "model-tier-loading").visible)
            compare(item(picker, "model-tier-list").count, 0)
        }

        function test_languagePickerFallsBackWhenCatalogUnreachable() {
            const f = fixture((x) => x.failLanguages())
            const picker = createTemporaryObject(languageComponent, window, { viewModel: f.viewModel })
            picker.open()
            tryCompare(picker, "opened", true)
            compare(item(picker, "language-catalog-status-text").text, "语言列表加载失败，可重试")
            verify(item(picker, "language-catalog-retry").visible)
            const shown = textsOf(picker.contentItem)
            verify(shown.indexOf("中文") >= 0, shown)
            verify(shown.indexOf("English (US)") >= 0, shown)
        }

        function test_edgePickerBadgesReadinessAndRates() {
            const f = fixture((x) => {
                x.setEdgeNodes(["a|eu-frankfurt-1|1|1|1|1", "b|us-west-2|1|1|1|1", "c|cn-beijing-2|1|1|1|1",
                                "d|frankfurt|1|1|0|1"])
                x.setLatency("a", 79)
                x.setLatency("b", 199)
                x.setLatency("c", 200)
                x.setMainLatency(80)
            })
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            verify(list !== null)
            tryVerify(() => findChild(list, "edge-latency-c-cn-beijing-2") !== null
                      && findChild(findChild(list, "edge-latency-c-cn-beijing-2"), "latency-text").text === "200 ms", 3000)
            const tones = { "edge-latency-a-eu-frankfurt-1": 1, "edge-latency-b-us-west-2": 2,
                            "edge-latency-c-cn-beijing-2": 3, "edge-latency-main": 2 }
            for (const name in tones)
                compare(findChild(list, name).tone, tones[name], name)
            const notReady = findChild(list, "edge-node-d-frankfurt")
            verify(!notReady.enabled)
            compare(findChild(notReady, "edge-node-subtitle").text, "20 点/分钟 · 服务未就绪")
            compare(findChild(findChild(list, "edge-node-main"), "edge-node-subtitle").text, "10 点/分钟")

            tryCompare(findChild(list, "edge-test-again"), "hasAction", true)
            wait(0)
            const before = f.languageEdgeIds().length
            mouseClick(notReady)
            compare(f.languageEdgeIds().length, before)
            mouseClick(findChild(list, "edge-node-a-eu-frankfurt-1"))
            tryVerify(() => f.languageEdgeIds().length > before)
            compare(f.languageEdgeIds()[f.languageEdgeIds().length - 1], "a")
            tryCompare(picker, "opened", false)
        }

        function test_resumePickerPagesAtNinetyPercent() {
            const f = fixture((x) => x.setResumes(3, 20))
            compare(f.resumePages(), [1])
            const picker = createTemporaryObject(resumeComponent, window, { viewModel: f.viewModel })
            picker.open()
            tryCompare(picker, "opened", true)
            const list = item(picker, "resume-list")
            // 20 resumes and the progress row of the pages to come.
            compare(list.count, 21)
            verify(findChild(list, "resume-more") !== null)
            // The range is read again after each move: rows built on the way change the estimate.
            for (let i = 0; i < 3; ++i)
                list.contentY = list.originY + 0.85 * (list.contentHeight - list.height)
            compare(f.resumePages(), [1])
            list.contentY = list.originY + 0.9 * (list.contentHeight - list.height)
            tryCompare(list, "count", 41)
            compare(f.resumePages(), [1, 2])
        }
    
        // Only finished analyses are offered; the attached one that is not among them is kept as
        // its own first row, and choosing it gives it back unchanged.
        function test_jdSelectorKeepsMissingCurrentRow() {
            const f = fixture()
            const dialog = createTemporaryObject(jdComponent, window, { selector: f.jdSelector(9) })
            const spy = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "selected" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "phase", InterviewJdSelector.Loaded)
            const first = item(dialog, "jd-row-0")
            compare(first.title, "已归档的 JD")
            compare(first.subtitle, "当前 JD 不在已完成列表中")
            verify(first.current)
            compare(item(dialog, "jd-row-1").title, "后端开发工程师（支付方向）")
            compare(item(dialog, "jd-row-2").title, "Senior iOS Engineer")
            compare(findChild(dialog.contentItem, "jd-row-3"), null)
            first.chosen()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 9)
            compare(spy.signalArguments[0][1], "已归档的 JD")
            tryCompare(dialog, "visible", false)
        }
    }
    Component { id: spyComponent; SignalSpy {} }
}
