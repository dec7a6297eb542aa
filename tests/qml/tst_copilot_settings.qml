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

    Component { id: sheetComponent; InSessionSettingsSheet {} }
    Component { id: tierComponent; ModelTierPicker {} }
    Component { id: languageComponent; LanguagePicker {} }
    Component { id: edgeComponent; EdgeNodePicker {} }
    Component { id: resumeComponent; ResumePicker {} }
    Component { id: jdComponent; JdSelectorDialog {} }
    DisplayControl { id: display }
    // As in the root view: Return presses a control as Space does.
    KeyboardFocusKeeper { }

    CopilotTestCase {
        name: "CopilotSettings"
        when: windowShown

        function init() {
            display.apply("zh", 1.0)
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

        // Without a loaded tier the picker fails at once with the state error and shows nothing.
        function test_tierPickerWithoutTierFailsAtOnce() {
            const f = fixture((x) => x.failModelTiers())
            const picker = createTemporaryObject(tierComponent, window, { viewModel: f.viewModel })
            const failed = createTemporaryObject(spyComponent, window, { target: picker, signalName: "failed" })
            compare(picker.open(), false)
            compare(failed.count, 1)
            compare(failed.signalArguments[0][0], "Interview model tier has not been loaded")
            wait(0)
            verify(!picker.visible)
            verify(!picker.opened)
        }

        // Home's tier dialog: the catalog as it was when it opened, the current tier marked;
        // choosing the current tier again sends it again.
        function test_tierPickerReappliesTheCurrentTier() {
            const f = fixture()
            f.runSession()
            const picker = createTemporaryObject(tierComponent, window, { viewModel: f.viewModel })
            compare(picker.open(), true)
            tryCompare(picker, "opened", true)
            compare(picker.maxWidth, 560)
            const standard = item(picker, "model-tier-standard")
            verify(standard.current)
            mouseClick(standard)
            tryCompare(picker, "visible", false)
            compare(f.sentSettingsCount(), 1)
            compare(f.sentModelTier(0), "standard")
        }

        // A catalog from the built-in fallback still lists its languages, under the failure line
        // with an enabled retry, which is disabled while the reload runs.
        function test_languagePickerFallsBackWhenCatalogUnreachable() {
            const f = fixture((x) => x.failLanguages())
            const picker = createTemporaryObject(languageComponent, window, { viewModel: f.viewModel })
            picker.open()
            tryCompare(picker, "opened", true)
            compare(item(picker, "language-catalog-status-text").text, "语言列表加载失败，可重试")
            const retry = item(picker, "language-catalog-retry")
            verify(retry.visible)
            verify(retry.enabled)
            const shown = textsOf(picker.contentItem)
            verify(shown.indexOf("中文") >= 0, shown)
            verify(shown.indexOf("English (US)") >= 0, shown)

            f.holdLanguages()
            const before = f.languageEdgeIds().length
            press(retry)
            compare(f.languageEdgeIds().length, before + 1)
            tryCompare(retry, "enabled", false)
            verify(picker.visible)
            f.releaseLanguages()
            tryCompare(retry, "enabled", true)
        }

        // Leaving the translation picker without a choice keeps the target; "未启用" turns it off.
        function test_translationPickerCancelKeepsTheTarget_data() {
            return [
                { tag: "cancel", how: "cancel" },
                { tag: "close button", how: "close" },
                { tag: "tap outside", how: "outside" },
                { tag: "disabled row", how: "off", off: true }
            ]
        }
        function test_translationPickerCancelKeepsTheTarget(data) {
            const f = fixture()
            const bridge = createTemporaryObject(bridgeComponent, window, { viewModel: f.viewModel })
            const picker = createTemporaryObject(languageComponent, window, { viewModel: f.viewModel, translationMode: true })
            picker.open()
            tryCompare(picker, "opened", true)
            compare(picker.title, "翻译")
            verify(item(picker, "translation-off").current)
            item(picker, "language-en-US").chosen()
            tryCompare(picker, "visible", false)
            verify(!bridge.translationOff)

            picker.open()
            tryCompare(picker, "opened", true)
            verify(item(picker, "language-en-US").current)
            verify(!item(picker, "translation-off").current)
            if (data.how === "cancel")
                press(item(picker, "language-picker-cancel"))
            else if (data.how === "close")
                press(item(picker, "dialog-close"))
            else if (data.how === "outside")
                mouseClick(window, 4, 4)
            else
                item(picker, "translation-off").chosen()
            tryCompare(picker, "visible", false)
            compare(bridge.translationOff, data.off === true)
        }

        // The status line alone: nothing (and no height) with a fresh catalog; the failure
        // line with its retry otherwise.
        function test_catalogStatusLine_data() {
            return [
                { tag: "fresh", fail: false, height0: true },
                { tag: "failed", fail: true, height0: false, text: "语言列表加载失败，可重试" }
            ]
        }
        function test_catalogStatusLine(data) {
            const f = fixture((x) => { if (data.fail) x.failLanguages() })
            const line = createTemporaryObject(statusComponent, window, { viewModel: f.viewModel, width: 400 })
            compare(line.implicitHeight === 0, data.height0)
            compare(line.visible, !data.height0)
            if (data.text !== undefined) {
                compare(findChild(line, "language-catalog-status-text").text, data.text)
                verify(findChild(line, "language-catalog-retry").enabled)
            }
        }

        function test_edgePickerBadgesReadinessAndRates() {
            const f = fixture((x) => {
                x.setEdgeNodes(["a|eu-frankfurt-1|1|1|1|1", "b|us-west-2|1|1|1|1", "c|cn-beijing-2|1|1|1|1",
                                "d|frankfurt|1|1|0|1", "e|us-west-1|1|1|1|1"])
                x.setLatency("a", 79)
                x.setLatency("b", 199)
                x.setLatency("c", 200)
                x.setLatency("e", -1)
                x.setMainLatency(80)
            })
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            verify(list !== null)
            tryVerify(() => findChild(list, "edge-latency-e-us-west-1") !== null
                      && findChild(findChild(list, "edge-latency-e-us-west-1"), "latency-text").text !== "测速中…"
                      && findChild(findChild(list, "edge-latency-c-cn-beijing-2"), "latency-text").text === "200 ms", 3000)
            // 79 good, 80 and 199 fair, 200 and unreachable poor: text, background / text colours.
            const tones = { "edge-latency-a-eu-frankfurt-1": ["79 ms", "#e4f3ea", "#0a6e3a"],
                            "edge-latency-b-us-west-2": ["199 ms", "#fef1d6", "#a0470a"],
                            "edge-latency-c-cn-beijing-2": ["200 ms", "#feecec", "#b91c1c"],
                            "edge-latency-e-us-west-1": ["网络不可达", "#feecec", "#b91c1c"],
                            "edge-latency-main": ["80 ms", "#fef1d6", "#a0470a"] }
            for (const name in tones) {
                const badge = findChild(list, name)
                compare(findChild(badge, "latency-text").text, tones[name][0], name)
                verify(Qt.colorEqual(badge.color, tones[name][1]), name + " " + badge.color)
                verify(Qt.colorEqual(findChild(badge, "latency-text").color, tones[name][2]), name)
            }
            // Unreachable, but healthy and ready: still selectable.
            verify(findChild(list, "edge-node-e-us-west-1").enabled)
            compare(findChild(findChild(list, "edge-node-main"), "edge-node-icon").name, "building")
            compare(findChild(findChild(list, "edge-node-a-eu-frankfurt-1"), "edge-node-icon").name, "cloud")
            const notReady = findChild(list, "edge-node-d-frankfurt")
            verify(!notReady.enabled)
            compare(findChild(notReady, "edge-node-mark").name, "lock_clock")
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

        // Rows that would read alike are told apart: two nodes of unknown regions by their
        // regions, two of one region by their ids, a Beijing node from the main row by its
        // region; a name of its own stays alone.
        function test_edgeRowsReadApart_data() {
            return [
                { tag: "Chinese", zh: true, titles: {
                    "edge-node-a-ap-singapore-1": "其他区域（ap-singapore-1）",
                    "edge-node-b-sa-east-1": "其他区域（sa-east-1）",
                    "edge-node-c-us-west-2": "美国西部（c）",
                    "edge-node-d-US-West-2": "美国西部（d）",
                    "edge-node-e-cn-beijing-2": "北京（cn-beijing-2）",
                    "edge-node-f-eu-frankfurt-1": "法兰克福" } },
                { tag: "English", zh: false, titles: {
                    "edge-node-a-ap-singapore-1": "Other region (ap-singapore-1)",
                    "edge-node-f-eu-frankfurt-1": "Frankfurt" } }
            ]
        }
        function test_edgeRowsReadApart(data) {
            const f = fixture((x) => x.setEdgeNodes(["a|ap-singapore-1|1|1|1|1", "b|sa-east-1|1|1|1|1", "c|us-west-2|1|1|1|1",
                                                     "d|US-West-2|1|1|1|1", "e|cn-beijing-2|1|1|1|1", "f|eu-frankfurt-1|1|1|1|1"]))
            display.apply(data.zh ? "zh" : "en", 1.0)
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            tryVerify(() => findChild(list, "edge-node-f-eu-frankfurt-1") !== null, 3000)
            for (const name in data.titles)
                compare(findChild(list, name).title, data.titles[name], name)
        }

        // A badge still measuring: "测速中…" after a spinner, in the neutral colours.
        function test_edgeBadgeWhileMeasuring() {
            const f = fixture((x) => {
                x.setEdgeNodes(["a|eu-frankfurt-1|1|1|1|1"])
                x.holdLatency("a")
            })
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            tryVerify(() => findChild(list, "edge-latency-a-eu-frankfurt-1") !== null
                      && findChild(findChild(list, "edge-latency-a-eu-frankfurt-1"), "latency-text").text === "测速中…", 3000)
            const badge = findChild(list, "edge-latency-a-eu-frankfurt-1")
            verify(Qt.colorEqual(badge.color, "#fbf9f6"), String(badge.color))
            verify(Qt.colorEqual(findChild(badge, "latency-text").color, "#736c64"))
            f.releaseLatencies()
            tryVerify(() => findChild(findChild(list, "edge-latency-a-eu-frankfurt-1"), "latency-text").text === "50 ms")
            verify(Qt.colorEqual(findChild(list, "edge-latency-a-eu-frankfurt-1").color, "#e4f3ea"))
        }

        // "重新测速" shows a spinner for its icon while busy and, pressed twice, starts one refresh.
        function test_edgeTestAgainStartsOneRefresh() {
            const f = fixture((x) => x.setEdgeNodes(["a|eu-frankfurt-1|1|1|1|1"]))
            f.holdEdgeNodes()
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            const calls = f.edgeNodeCalls()
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            const again = findChild(list, "edge-test-again")
            tryVerify(() => f.edgeNodeCalls() === calls + 1)
            verify(findChild(again, "button-icon-spinner").visible)
            verify(!findChild(again, "button-icon").visible)
            compare(again.label, "重新测速")
            verify(!again.enabled)
            f.releaseEdgeNodes()
            tryCompare(again, "enabled", true)
            verify(!findChild(again, "button-icon-spinner").visible)
            verify(findChild(again, "button-icon").visible)

            f.holdEdgeNodes()
            const before = f.edgeNodeCalls()
            again.clicked()
            again.clicked()
            compare(f.edgeNodeCalls(), before + 1)
            f.releaseEdgeNodes()
            tryCompare(again, "enabled", true)
            compare(f.edgeNodeCalls(), before + 1)
        }

        function test_resumePickerWithoutResumes() {
            const f = fixture()
            const picker = createTemporaryObject(resumeComponent, window, { viewModel: f.viewModel })
            picker.open()
            tryCompare(picker, "opened", true)
            const empty = item(picker, "resume-picker-empty")
            verify(empty.visible)
            compare(empty.text, "没有可用的简历")
            compare(item(picker, "resume-list").count, 0)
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
        // While the analyses load: the 160-high progress area; "返回" and "新建 JD 分析" work in
        // every state.
        function test_jdSelectorLoadingView() {
            const f = fixture()
            f.holdJd()
            const dialog = createTemporaryObject(jdComponent, window, { selector: f.jdSelector(0) })
            const create = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "createRequested" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            const spinner = item(dialog, "jd-loading")
            verify(spinner.visible)
            compare(spinner.parent.height, 160)
            press(item(dialog, "jd-create"))
            tryCompare(dialog, "visible", false)
            compare(create.count, 1)
            f.releaseJd()
        }

        function test_jdSelectorWithoutFinishedAnalyses() {
            const f = fixture()
            const dialog = createTemporaryObject(jdComponent, window, { selector: f.unfinishedJdSelector() })
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "phase", InterviewJdSelector.Loaded)
            const empty = item(dialog, "jd-empty")
            verify(empty.visible)
            compare(empty.height > 0, true)
            compare(empty.parent.height, 160)
            const shown = textsOf(empty)
            compare(shown, ["暂无已完成的 JD 分析", "创建并完成 JD 分析后，就可以附带到面试中。"])
            compare(findChild(dialog.contentItem, "jd-row-0"), null)
        }

        // "返回" and a tap outside close the selector without a result.
        function test_jdSelectorClosesWithoutResult_data() {
            return [ { tag: "back", back: true }, { tag: "tap outside", back: false } ]
        }
        function test_jdSelectorClosesWithoutResult(data) {
            const f = fixture()
            const dialog = createTemporaryObject(jdComponent, window, { selector: f.jdSelector(11) })
            const selected = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "selected" })
            const create = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "createRequested" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "phase", InterviewJdSelector.Loaded)
            verify(item(dialog, "jd-row-0").current)
            if (data.back)
                press(item(dialog, "jd-back"))
            else
                mouseClick(window, 4, 4)
            tryCompare(dialog, "visible", false)
            compare(selected.count, 0)
            compare(create.count, 0)
        }

        // The rates of the region rows: 10 and 20 points a minute, 30 and 40 with translation,
        // which the rate then names.
        function test_edgeRowRates_data() {
            return [
                { tag: "no translation", translation: "", main: "10 点/分钟", edge: "20 点/分钟" },
                { tag: "translation", translation: "en-US", main: "30 点/分钟（含翻译）", edge: "40 点/分钟（含翻译）" },
                { tag: "no translation, English", en: true, translation: "", main: "10 points/min", edge: "20 points/min" },
                { tag: "translation, English", en: true, translation: "en-US", main: "30 points/min (including translation)",
                  edge: "40 points/min (including translation)" }
            ]
        }
        function test_edgeRowRates(data) {
            const f = fixture((x) => x.setEdgeNodes(["a|eu-frankfurt-1|1|1|1|1"]))
            f.setTranslation(data.translation)
            if (data.en)
                display.apply("en", 1.0)
            const picker = createTemporaryObject(edgeComponent, window, { viewModel: f.viewModel })
            picker.open()
            const list = findChild(findChild(picker, "edge-node-dialog").contentItem, "edge-node-list")
            tryVerify(() => findChild(list, "edge-node-a-eu-frankfurt-1") !== null, 3000)
            compare(findChild(findChild(list, "edge-node-main"), "edge-node-subtitle").text, data.main)
            compare(findChild(findChild(list, "edge-node-a-eu-frankfurt-1"), "edge-node-subtitle").text, data.edge)
        }

        // The translation picker marks "推荐" on the target the speech language recommends, and on
        // no other.
        function test_translationPickerMarksTheRecommendedTarget() {
            const f = fixture((x) => x.recommendJapanese())
            const picker = createTemporaryObject(languageComponent, window, { viewModel: f.viewModel, translationMode: true })
            picker.open()
            tryCompare(picker, "opened", true)
            compare(item(picker, "language-ja-JP").title, "日语")
            compare(item(picker, "language-ja-JP").subtitle, "推荐")
            compare(item(picker, "language-en-US").title, "英语")
            compare(item(picker, "language-en-US").subtitle, "")
            compare(item(picker, "translation-off").subtitle, "")
        }

        // "重试" after "加载失败" loads again inside the open picker: the failure stays on show
        // until the new result replaces it, and nothing is chosen.
        function test_jdSelectorRetriesInPlace() {
            const f = fixture()
            f.failJdPages(true)
            const dialog = createTemporaryObject(jdComponent, window, { selector: f.jdSelector(0) })
            const selected = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "selected" })
            const create = createTemporaryObject(spyComponent, window, { target: dialog, signalName: "createRequested" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "phase", InterviewJdSelector.Failed)
            const failed = item(dialog, "jd-failed")
            verify(failed.visible)
            verify(textsOf(failed).indexOf("加载失败") >= 0, textsOf(failed))
            compare(failed.parent.height, 160)

            f.failJdPages(false)
            f.holdJd()
            press(item(dialog, "jd-retry"))
            wait(0)
            verify(dialog.visible, "重试 closed the picker")
            verify(failed.visible, "the failure left before the new result came")
            f.releaseJd()
            tryCompare(dialog, "phase", InterviewJdSelector.Loaded)
            verify(dialog.visible)
            verify(!failed.visible)
            compare(item(dialog, "jd-row-0").title, "后端开发工程师（支付方向）")
            compare(item(dialog, "jd-row-1").title, "Senior iOS Engineer")
            compare(selected.count, 0)
            compare(create.count, 0)
        }
    }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: statusComponent; LanguageCatalogStatus {} }
    Component { id: bridgeComponent; CopilotSettingsBridge {} }
}
