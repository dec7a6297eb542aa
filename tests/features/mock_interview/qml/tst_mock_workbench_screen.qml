pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.MockInterview
import Velmotin.MockTest

// The mock-interview workbench over its route owner and the real view model on the fake cloud:
// the plan rows and their buttons, the message strip, the two layouts, the create form in the rail,
// the dialog and the page, the ready plan's highlight and the saving state after a live session.
Item {
    id: window
    width: 1280
    height: 844

    Component {
        id: fixtureComponent
        MockWorkbenchFixture { }
    }
    Component {
        id: screenComponent
        MockInterviewWorkbenchScreen { }
    }
    Component {
        id: pageComponent
        MockInterviewCreateScreen { }
    }
    readonly property Item overlay: T.Overlay.overlay

    TestCase {
        id: testCase

        name: "MockWorkbenchScreen"
        when: windowShown

        // Destroyed in cleanup(), before its fixture, so that it never outlives the route owner.
        property var screen: null
        property var page: null
        property var fixture: null

        function setUp(materials: bool): var {
            testCase.fixture = fixtureComponent.createObject(window)
            testCase.fixture.setUp(materials)
            return testCase.fixture
        }
        // The workbench at `w` × `h` in a window `windowWidth` wide (the layout's width).
        function open(w: int, h: int, windowWidth: real): var {
            verify(testCase.fixture.open())
            testCase.screen = screenComponent.createObject(window, { routeOwner: testCase.fixture.routeOwner, width: w, height: h,
                                                                     windowWidth: windowWidth === undefined ? w : windowWidth })
            verify(testCase.screen)
            return testCase.screen
        }

        function cleanup(): void {
            if (testCase.page) {
                testCase.page.destroy()
                testCase.page = null
            }
            if (testCase.screen) {
                testCase.screen.destroy()
                testCase.screen = null
            }
            wait(0)
            if (testCase.fixture) {
                testCase.fixture.tearDown()
                testCase.fixture.destroy()
                testCase.fixture = null
            }
        }

        function find(item: var, name: string): var {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        function visibleText(item: var, text: string): var {
            if (!item || !item.visible) {
                return null
            }
            if (item.text === text) {
                return item
            }
            for (let i = 0; i < item.children.length; ++i) {
                const found = visibleText(item.children[i], text)
                if (found) {
                    return found
                }
            }
            return null
        }
        function waitForText(item: var, text: string): void {
            tryVerify(() => visibleText(item, text) !== null, 5000, "no visible text " + text)
        }
        function row(id: real): var {
            const list = find(testCase.screen, "mock-plan-list")
            let found = null
            tryVerify(() => {
                found = findChild(list, "mock-plan-row-" + id)
                return found !== null
            }, 5000, "no row " + id)
            // Rows are placed once per frame: place them now, where a click finds them.
            list.forceLayout()
            return found
        }
        function press(control: var): void {
            verify(control.visible && control.enabled, control.objectName)
            mouseClick(control)
        }
        // From the keyboard: Tab focus, then Space.
        function activate(control: var): void {
            verify(control.visible && control.enabled, control.objectName)
            control.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
        }
        function dialog(): var {
            return findChild(testCase.screen, "mock-create-dialog")
        }

        // --- Plans ---

        function test_noPlans() {
            setUp(true)
            const s = open(1280, 720)
            waitForText(s, "还没有面试计划")
            verify(visibleText(s, "先选择一份简历分析和岗位分析，生成后就能开始针对性练习。"))
            verify(!find(s, "mock-plans-load-more").visible)
            compare(find(s, "mock-plan-list").count, 0)
        }

        function test_untitledPlan() {
            setUp(true)
            const id = testCase.fixture.addUntitledPlan(30)
            const s = open(1280, 720)
            const r = row(id)
            compare(find(r, "mock-plan-title").text, "未命名岗位")
            compare(find(r, "mock-plan-status").text, "未命名简历 · 已就绪")
            verify(!find(s, "mock-plans-empty").visible)
        }

        function test_coverageAndTheRunningSession() {
            setUp(true)
            const id = testCase.fixture.addPlan("succeeded", 30)
            const session = testCase.fixture.addSession(id, "running", 3, 8, true)
            open(1280, 720)
            const r = row(id)
            verify(find(r, "mock-plan-status").text.endsWith(" · 已覆盖 3/8"))
            const start = find(r, "mock-plan-start")
            compare(start.label, "返回面试")
            // Named with the plan it goes back to.
            compare(start.Accessible.name, "返回面试，" + find(r, "mock-plan-title").text)
            press(start)
            tryCompare(testCase.fixture, "pushes", ["/mock-interview/live?session_id=" + session])
            compare(testCase.fixture.requests("POST", "/api/mock-interview/prepare"), 0)
            compare(testCase.fixture.requests("POST", "/api/mock-interview/continue"), 0)
            testCase.fixture.closePage(false)
        }

        function test_preparingDisablesEveryStart() {
            setUp(true)
            const first = testCase.fixture.addPlan("succeeded", 30)
            const second = testCase.fixture.addPlan("succeeded", 20)
            open(1280, 720)
            testCase.fixture.hangPrepare()
            activate(find(row(second), "mock-plan-start"))
            tryCompare(find(row(second), "mock-plan-start"), "label", "正在准备")
            verify(find(row(second), "mock-plan-start").iconLoading)
            verify(!find(row(second), "mock-plan-start").enabled)
            compare(find(row(first), "mock-plan-start").label, "开始面试")
            verify(!find(row(first), "mock-plan-start").enabled)
        }

        function test_prepareFailureInTheMessageStrip() {
            setUp(true)
            const id = testCase.fixture.addPlan("succeeded", 30)
            const s = open(1280, 720)
            verify(!find(s, "mock-workbench-message").visible)
            testCase.fixture.failPrepare(412002)
            press(find(row(id), "mock-plan-start"))
            tryVerify(() => find(s, "mock-workbench-message").visible)
            compare(find(s, "mock-workbench-message-text").text, "砺点不足，请充值后再开始模拟面试。")
            compare(testCase.fixture.pushes.length, 0)
        }

        function test_notReadyPlansCannotStart_data() {
            return [
                { tag: "queued", status: "queued", label: "排队中" },
                { tag: "running", status: "running", label: "生成中" },
                { tag: "failed", status: "failed", label: "生成失败" },
                { tag: "abandoned", status: "abandoned", label: "已终止" },
            ]
        }
        function test_notReadyPlansCannotStart(data) {
            setUp(true)
            const id = testCase.fixture.addPlan(data.status, 30)
            open(1280, 720)
            compare(find(row(id), "mock-plan-status").text, "后端简历 · " + data.label)
            verify(!find(row(id), "mock-plan-start").enabled)
        }

        // Polls with unchanged plans change no row delegate.
        function test_rowsStayOverPolls() {
            setUp(true)
            const ready = testCase.fixture.addPlan("succeeded", 30)
            testCase.fixture.addPlan("running", 20)
            open(1280, 720)
            const before = row(ready)
            const reads = testCase.fixture.planReads()
            for (let i = 0; i < 10; ++i) {
                verify(testCase.fixture.tick())
                tryVerify(() => testCase.fixture.planReads() === reads + i + 1)
            }
            compare(row(ready), before)
        }

        // --- Layouts ---

        function test_layouts_data() {
            return [
                { tag: "expanded, wide body", width: 1280, windowWidth: 1280, rail: true },
                { tag: "expanded, narrow body", width: 880, windowWidth: 1100, rail: false },
                { tag: "medium", width: 800, windowWidth: 800, rail: false },
                { tag: "compact", width: 390, windowWidth: 390, rail: false },
            ]
        }
        // The heading and its line, which states the price per minute, in every layout; the create
        // entry where the rail is not.
        function test_layouts(data) {
            setUp(true)
            const s = open(data.width, 720, data.windowWidth)
            compare(find(s, "mock-create-rail").visible, data.rail)
            compare(find(s, "mock-create-entry").visible, !data.rail)
            verify(visibleText(s, "和 AI 面试官真实对练"))
            verify(visibleText(s, "用已生成的计划开始练习。开始前会检查麦克风是否可用，每分钟消耗 10 砺点。"))
            compare(visibleText(s, "准备下一场面试") !== null, !data.rail)
            compare(visibleText(s, "选择简历与岗位分析，生成专属练习计划。") !== null, !data.rail)
        }

        function test_createEntryOpensTheDialogOnExpandedLayouts() {
            setUp(true)
            const s = open(880, 720, 1100)
            press(find(s, "mock-create-open"))
            tryVerify(() => dialog().opened)
            compare(testCase.fixture.pushes.length, 0)
        }

        function test_createEntryPushesThePageOtherwise() {
            setUp(true)
            const s = open(390, 844)
            compare(find(s, "mock-create-open").Accessible.name, "生成新计划")
            press(find(s, "mock-create-open"))
            compare(testCase.fixture.pushes, ["/mock-interview/create"])
        }

        // --- Create form ---

        function test_missingMaterials() {
            setUp(false)
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            waitForText(rail, "还没有可用的简历分析")
            verify(visibleText(rail, "完成一次简历分析后，就能在这里选择它。"))
            verify(visibleText(rail, "还没有可用的岗位分析"))
            verify(visibleText(rail, "完成一次岗位分析后，就能据此生成练习重点。"))
            verify(visibleText(rail, "生成完成前请保持此页面在线。创建中的选择会暂时锁定。"))
            verify(!find(rail, "mock-create-submit").enabled)
        }

        // The create page as its route builds it over the workbench's push of it, at `w` × `h`.
        function openPage(w: int, h: int): var {
            press(find(testCase.screen, "mock-create-open"))
            verify(testCase.fixture.openCreatePage())
            testCase.page = pageComponent.createObject(window, Object.assign({ width: w, height: h }, testCase.fixture.pageProperties))
            verify(testCase.page)
            return testCase.page
        }

        // Each link of the form opens its own page, wherever the form stands; in the dialog the
        // link closes it first.
        function test_materialLinks_data() {
            const rows = []
            for (const place of ["rail", "dialog", "page"]) {
                rows.push({ tag: place + ", resumes", place: place, link: "mock-create-open-resumes", label: "去完成简历分析",
                            target: "/resumes" })
                rows.push({ tag: place + ", job descriptions", place: place, link: "mock-create-open-jd-analysis",
                            label: "去完成岗位分析", target: "/jd-analysis" })
            }
            return rows
        }
        function test_materialLinks(data) {
            setUp(false)
            let form = null
            let before = []
            if (data.place === "rail") {
                form = find(open(1280, 720), "mock-create-rail")
            } else if (data.place === "dialog") {
                press(find(open(880, 720, 1100), "mock-create-open"))
                tryVerify(() => dialog().opened)
                form = dialog().contentItem
            } else {
                open(390, 844)
                form = openPage(390, 844)
                before = ["/mock-interview/create"]
            }
            waitForText(form, data.label)
            const link = find(form, data.link)
            press(link)
            if (data.place === "dialog") {
                tryVerify(() => !dialog().visible)
            }
            tryCompare(testCase.fixture, "pushes", before.concat([data.target]))
        }

        function test_tiersFailed() {
            setUp(true)
            testCase.fixture.failTiers()
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            waitForText(rail, "计划档位暂时不可用，请稍后重试。")
            verify(!find(rail, "mock-create-tier-picker").visible)
            verify(!find(rail, "mock-create-submit").enabled)
        }

        function test_tierItems() {
            setUp(true)
            const s = open(1280, 720)
            const picker = find(find(s, "mock-create-rail"), "mock-create-tier-picker")
            compare(picker.Accessible.name, "计划档位")
            compare(picker.labels, ["免费体验 · 0 砺点", "普通 · 30 砺点", "进阶 · 80 砺点", "旗舰 · 150 砺点"])
            compare(picker.displayText, "免费体验 · 0 砺点")
        }

        function test_generatingLocksTheForm() {
            setUp(true)
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            press(find(rail, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            for (const key of ["mock-create-resume-picker", "mock-create-jd-picker", "mock-create-tier-picker"]) {
                verify(!find(rail, key).enabled, key)
            }
            const submit = find(rail, "mock-create-submit")
            compare(submit.label, "正在生成面试计划")
            verify(submit.iconLoading)
            compare(find(rail, "mock-create-status-text").text, "正在生成面试计划")
        }

        function test_statusReadsFailing() {
            setUp(true)
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            press(find(rail, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            testCase.fixture.failNextFitReads(3)
            for (let i = 0; i < 3; ++i) {
                verify(testCase.fixture.tick())
                tryVerify(() => testCase.fixture.requests("GET", "/api/prep/fit/{id}") === i + 1)
            }
            tryVerify(() => find(rail, "mock-create-refresh-retry").visible)
            verify(visibleText(rail, "状态刷新失败，正在重试"))
        }

        // Nothing to choose, and still the button retries the creation.
        function test_pendingStateUnavailableRetries() {
            setUp(false)
            testCase.fixture.failScope(true)
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            const submit = find(rail, "mock-create-submit")
            verify(!submit.enabled)
            // A creation without the account's pending record fails at once.
            testCase.fixture.createPlan()
            tryCompare(submit, "label", "重新生成面试计划")
            verify(submit.enabled)
            verify(visibleText(rail, "还没有可用的简历分析"))
            testCase.fixture.failScope(false)
            const reads = testCase.fixture.requests("GET", "/api/prep/config")
            press(submit)
            tryVerify(() => testCase.fixture.requests("GET", "/api/prep/config") > reads)
        }

        // --- Ready ---

        function untilReady(): void {
            verify(testCase.fixture.pollUntilReady())
        }

        function test_readyInTheDialog() {
            setUp(true)
            const old = testCase.fixture.addPlan("succeeded", 9999999999999)
            const s = open(880, 720, 1100)
            press(find(s, "mock-create-open"))
            tryVerify(() => dialog().opened)
            press(find(dialog().contentItem, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            untilReady()
            tryVerify(() => !dialog().visible)
            tryVerify(() => testCase.fixture.readyPlanId() === undefined, 5000)
            const list = find(s, "mock-plan-list")
            compare(list.contentY, list.originY)
            const first = list.itemAtIndex(0)
            verify(first.attemptId !== old)
            verify(first.highlighted)
            compare(find(first, "mock-plan-ready-label").text, "新计划已准备好")
            verify(find(first, "mock-plan-ready-label").visible)
            verify(!find(row(old), "mock-plan-ready-label").visible)
            testCase.fixture.advance(4999)
            verify(first.highlighted)
            testCase.fixture.advance(1)
            verify(!first.highlighted)
        }

        // Scrolled down the plans, the user sees the new plan arrive: the list goes back to its
        // top, and only the new plan's row says it is ready.
        function test_readyWhileScrolledDown() {
            setUp(true)
            const older = []
            for (let i = 0; i < 10; ++i) {
                older.push(testCase.fixture.addPlan("succeeded", 100 + i))
            }
            const s = open(1280, 720)
            const list = find(s, "mock-plan-list")
            row(older[9])
            list.positionViewAtEnd()
            tryVerify(() => list.contentY > list.originY + 40)
            const rail = find(s, "mock-create-rail")
            press(find(rail, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            untilReady()
            tryVerify(() => testCase.fixture.readyPlanId() === undefined, 5000)
            tryCompare(list, "contentY", list.originY)
            const first = list.itemAtIndex(0)
            verify(older.indexOf(first.attemptId) < 0)
            verify(first.highlighted)
            verify(find(first, "mock-plan-ready-label").visible)
            list.forceLayout()
            let others = 0
            for (let i = 1; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item) {
                    ++others
                    verify(!item.highlighted, "row " + i)
                    verify(!find(item, "mock-plan-ready-label").visible, "row " + i)
                }
            }
            verify(others > 0)
        }

        function test_readyInTheRail() {
            setUp(true)
            const s = open(1280, 720)
            const rail = find(s, "mock-create-rail")
            press(find(rail, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            untilReady()
            tryCompare(find(rail, "mock-create-status-text"), "text", "面试计划已准备好")
            compare(find(rail, "mock-create-submit").label, "再生成一份计划")
            verify(rail.visible)
        }

        function test_readyClosesThePage() {
            setUp(true)
            open(390, 844)
            openPage(390, 844)
            press(find(testCase.page, "mock-create-submit"))
            tryVerify(() => testCase.fixture.creating())
            untilReady()
            tryCompare(testCase.fixture, "pageResults", 1)
        }

        // --- After a live session ---

        function test_savingAfterAnEndedSession() {
            setUp(true)
            const id = testCase.fixture.addPlan("succeeded", 30)
            const session = testCase.fixture.addSession(id, "running", 1, 4, true)
            open(1280, 720)
            press(find(row(id), "mock-plan-start"))
            tryCompare(testCase.fixture, "pushes", ["/mock-interview/live?session_id=" + session])
            testCase.fixture.closePage(true)
            // Read again at once, then polled while the session is being saved.
            tryVerify(() => find(row(id), "mock-plan-start").label === "正在保存本场记录" && testCase.fixture.activeTimers() > 0)
            verify(!find(row(id), "mock-plan-start").enabled)
            testCase.fixture.setSessionStatus(session, "completed")
            testCase.fixture.advance(2000)
            tryCompare(find(row(id), "mock-plan-start"), "label", "继续练习")
            verify(find(row(id), "mock-plan-start").enabled)
        }

        function test_noSavingWhenLeftBeforeTheEnd() {
            setUp(true)
            const id = testCase.fixture.addPlan("succeeded", 30)
            testCase.fixture.addSession(id, "running", 1, 4, true)
            open(1280, 720)
            press(find(row(id), "mock-plan-start"))
            tryVerify(() => testCase.fixture.pushes.length === 1)
            const reads = testCase.fixture.planReads()
            testCase.fixture.closePage(false)
            tryVerify(() => testCase.fixture.planReads() > reads)
            wait(0)
            compare(find(row(id), "mock-plan-start").label, "返回面试")
        }

        // --- Screenshots ---

        function test_screenshots() {
            const dir = createTemporaryObject(fixtureComponent, window).screenshotDir()
            if (dir.length === 0) {
                skip("VQ_MOCK_SCREENSHOTS is not set")
            }
            for (const size of [[1280, 720], [390, 844]]) {
                const tag = size[0] + "x" + size[1]
                // Plans and the empty list.
                for (const empty of [false, true]) {
                    setUp(true)
                    if (!empty) {
                        const ready = testCase.fixture.addPlan("succeeded", 40, "产品经理简历", "高级产品经理")
                        testCase.fixture.addSession(ready, "ended", 3, 8, true)
                        testCase.fixture.addPlan("running", 30, "后端工程师简历", "资深后端工程师")
                        testCase.fixture.addUntitledPlan(20)
                    }
                    const s = open(size[0], size[1])
                    wait(300)
                    grabImage(s).save(dir + "/mock-workbench-" + (empty ? "empty-" : "") + tag + ".png")
                    cleanup()
                }
                // The single column of an expanded window under 900, with its dialog.
                if (size[0] === 1280) {
                    for (const shot of ["missing", "generating", "failed"]) {
                        setUp(shot !== "missing")
                        const s = open(880, 720, 1280)
                        if (shot === "failed") {
                            testCase.fixture.failEnsure(411004)
                        }
                        press(find(s, "mock-create-open"))
                        tryVerify(() => dialog().opened)
                        if (shot !== "missing") {
                            press(find(dialog().contentItem, "mock-create-submit"))
                            tryVerify(() => find(dialog().contentItem, "mock-create-status").visible
                                      && (shot !== "failed" || find(dialog().contentItem, "mock-create-submit").label === "重新生成面试计划"))
                        }
                        wait(400)
                        grabImage(window).save(dir + "/mock-create-dialog-" + shot + ".png")
                        cleanup()
                    }
                }
                // The create page.
                for (const shot of ["missing", "generating", "failed"]) {
                    setUp(shot !== "missing")
                    open(size[0], size[1])
                    if (shot === "failed") {
                        testCase.fixture.failEnsure(411004)
                    }
                    // The narrow layout's entry, whatever the size.
                    testCase.fixture.routeOwner.screenState.openCreate(false)
                    verify(testCase.fixture.openCreatePage())
                    testCase.page = pageComponent.createObject(window, Object.assign({ width: size[0], height: size[1] },
                                                                                     testCase.fixture.pageProperties))
                    if (shot !== "missing") {
                        press(find(testCase.page, "mock-create-submit"))
                        tryVerify(() => find(testCase.page, "mock-create-status").visible
                                  && (shot !== "failed" || find(testCase.page, "mock-create-submit").label === "重新生成面试计划"))
                    }
                    wait(300)
                    grabImage(testCase.page).save(dir + "/mock-create-page-" + shot + "-" + tag + ".png")
                    cleanup()
                }
            }
        }
    }
}
