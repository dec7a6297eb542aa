pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.MockInterview
import Velmotin.MockTest

// The live mock-interview screen over the real coordinator on the fake cloud's session socket and
// the scripted engine: the preflight, the choice, the turns, the four layouts, the panels, leaving
// and the window's close.
Item {
    id: window
    width: 1280
    height: 844

    Component {
        id: fixtureComponent
        MockLiveScreenFixture { }
    }
    Component {
        id: screenComponent
        MockInterviewLiveScreen { }
    }
    readonly property Item overlay: T.Overlay.overlay

    TestCase {
        id: testCase

        name: "MockLiveScreen"
        when: windowShown

        // Destroyed in cleanup(), before its fixture, so that it never outlives the screen state.
        property var screen: null

        function open(w: int, h: int, setup: var): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            const s = setup || {}
            fixture.setUp(s.permission || "granted", s.voiceProcessing === undefined ? true : s.voiceProcessing, !!s.trial,
                          s.stored === undefined ? null : s.stored, s.title || "")
            testCase.screen = screenComponent.createObject(window, { screenState: fixture.screenState, width: w, height: h })
            verify(testCase.screen)
            fixture.screenState.open()
            return { fixture: fixture, screen: testCase.screen, state: fixture.screenState }
        }

        function cleanup(): void {
            if (testCase.screen) {
                testCase.screen.destroy()
                testCase.screen = null
                wait(0)
            }
        }

        function find(item: var, name: string): var {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        // A visible text `text` anywhere under `item`.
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
        function press(control: var): void {
            verify(control.visible && control.enabled, control.objectName)
            mouseClick(control)
        }
        // Ready, in a session (answers shown when `answers`), on the session socket's first frame.
        function startSession(w: int, h: int, answers: bool, setup: var): var {
            const s = open(w, h, setup)
            tryCompare(s.state, "preflight", MockInterviewLiveScreenState.Ready)
            if (answers) {
                press(find(s.screen, "mock-interview-answers-on"))
            }
            press(find(s.screen, "mock-interview-preflight-primary"))
            verify(s.fixture.waitForPeer(1))
            return s
        }

        // The transcript's own close button (收起对话记录) hands the keyboard focus to the toggle
        // that opens it again, not to nothing as the rail hides under it.
        function test_closingTheTranscriptKeepsTheFocus() {
            const s = startSession(1280, 720, false)
            s.fixture.sendReady(true)
            tryCompare(s.fixture, "phase", "live")
            const toggle = find(s.screen, "mock-interview-toggle-transcript")
            toggle.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            const rail = find(s.screen, "mock-interview-live-transcript-rail")
            tryVerify(() => rail.visible)
            const close = find(rail, "copilot-desktop-transcript-close")
            close.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryVerify(() => !rail.visible)
            tryVerify(() => toggle.activeFocus, 1000, "the focus is on " + (window.Window.activeFocusItem ? window.Window.activeFocusItem.objectName || window.Window.activeFocusItem : "nothing"))
        }

        function test_preflightStates_data() {
            return [
                { tag: "granted", permission: "granted", voiceProcessing: true, status: "已授权", primary: "开始模拟面试", failure: "" },
                { tag: "denied", permission: "denied", voiceProcessing: true, status: "需要在系统设置里开启", primary: "去设置开启麦克风", failure: "需要麦克风权限" },
                { tag: "undetermined", permission: "undetermined", voiceProcessing: true, status: "需要授权", primary: "允许麦克风", failure: "" },
                { tag: "no voice processing", permission: "granted", voiceProcessing: false, status: "等待切换音频设备", primary: "重新检查", failure: "音频设备准备失败" },
            ]
        }
        function test_preflightStates(data) {
            const s = open(1280, 720, { permission: data.permission, voiceProcessing: data.voiceProcessing })
            const microphone = find(s.screen, "mock-interview-preflight-microphone")
            tryCompare(microphone, "status", data.status)
            const primary = find(s.screen, "mock-interview-preflight-primary")
            compare(primary.label, data.primary)
            compare(primary.Accessible.name, data.primary)
            // What the checks found is heard with the button that acts on them.
            compare(primary.Accessible.description, "麦克风：" + data.status + "，输出设备：可使用扬声器；佩戴耳机会更稳定")
            compare(find(s.screen, "mock-interview-preflight-failure").visible, data.failure.length > 0)
            if (data.failure.length > 0) {
                compare(find(s.screen, "mock-interview-preflight-failure-title").text, data.failure)
            }
            compare(find(s.screen, "mock-interview-live-back").Accessible.name, "返回面试计划")
            compare(find(s.screen, "mock-interview-answers-on").Accessible.name, "显示，每道题配参考答案，可以照着说")
            for (const line of ["开始前检查", "确认麦克风和声音输出后，就可以开始练习。", "可使用扬声器；佩戴耳机会更稳定",
                                "只采集麦克风，不采集屏幕或系统音频", "开始后本场不能切换", "只听提问，像真实面试一样作答"]) {
                verify(visibleText(s.screen, line), line)
            }
            // The check's title is what a screen reader's heading keys find the page by.
            compare(visibleText(s.screen, "开始前检查").Accessible.role, Accessible.Heading)
        }

        function test_grantedStartsTheInterview() {
            const s = startSession(1280, 720, false)
            tryVerify(() => findChild(s.screen, "mock-stage-desktop-view") !== null)
            compare(findChild(s.screen, "mock-interview-live-top-bar").visible, false)
        }

        function test_deniedIsGrantedInTheSettingsAndSeenOnReturn() {
            const s = open(1280, 720, { permission: "denied" })
            const microphone = find(s.screen, "mock-interview-preflight-microphone")
            tryCompare(microphone, "status", "需要在系统设置里开启")
            s.fixture.setPermission("granted")
            s.state.applicationResumed()
            tryCompare(microphone, "status", "已授权")
            compare(find(s.screen, "mock-interview-preflight-primary").label, "开始模拟面试")
            compare(find(s.screen, "mock-interview-preflight-failure").visible, false)
        }

        function test_backInThePreflightClosesTheScreen() {
            const s = open(1280, 720)
            tryCompare(s.state, "preflight", MockInterviewLiveScreenState.Ready)
            press(find(s.screen, "mock-interview-live-back"))
            compare(s.fixture.closeRequests, 1)
        }

        function test_storedChoicePreselectsShow() {
            const s = open(390, 844, { stored: true })
            const on = find(s.screen, "mock-interview-answers-on")
            tryCompare(on, "checked", true)
            compare(find(s.screen, "mock-interview-answers-off").checked, false)
            press(find(s.screen, "mock-interview-answers-off"))
            compare(s.state.showsAnswers, false)
            compare(on.checked, false)
        }

        function test_theTrialShowsNoChoice() {
            const s = open(1280, 720, { trial: true, permission: "denied" })
            tryCompare(s.state, "preflight", MockInterviewLiveScreenState.PermissionBlocked)
            compare(find(s.screen, "mock-interview-answer-choice").visible, false)
        }

        function test_serverTurnsAnswersOffForTheStage() {
            const s = startSession(1280, 720, true)
            tryVerify(() => findChild(s.screen, "mock-session-desktop-view") !== null)
            s.fixture.sendReady(false)
            tryVerify(() => findChild(s.screen, "mock-stage-desktop-view") !== null)
            verify(findChild(s.screen, "mock-session-desktop-view") === null)
        }

        function test_turnsAndTags() {
            const s = startSession(1280, 720, true)
            s.fixture.sendReady(true)
            tryCompare(s.fixture, "phase", "live")
            const strip = find(s.screen, "mock-desktop-turn-strip")
            const turnText = findChild(strip, "mock-turn-text")
            tryCompare(turnText, "text", "面试官正在提问")
            // Before the first words and the first card, the empty texts.
            compare(find(s.screen, "mock-session-answer-card").emptyText, "面试官问完，问题和答案会出现在这里\n答案按你的简历和目标岗位生成")
            waitForText(find(s.screen, "desktop-transcript-column"), "对话开始后，你和面试官说的话会显示在这里。")
            // The first question's card comes while it is being asked: it is the question being
            // asked, not a follow-up of itself.
            s.fixture.sendCaption("a1", "ai", "请介绍一下你自己", true, "r1")
            verify(s.fixture.sendSegment("r1", 2000))
            s.fixture.playQueuedAudio(3)
            tryVerify(() => s.fixture.messagesOfType("playback_started") === 1)
            // The question column's last row while the interviewer asks.
            waitForText(s.screen, "面试官正在提问…")
            s.fixture.sendQuestionCard("r1", "请介绍一下你自己", "我是……", "done")
            const card = find(s.screen, "mock-session-answer-card")
            tryCompare(card, "tag", "实时辅助")
            compare(turnText.text, "面试官正在提问")
            verify(!card.waiting)
            // It plays to its end: during the wait of up to a second for its card (come already)
            // it is still the question being asked.
            s.fixture.playQueuedAudio()
            tryVerify(() => s.fixture.messagesOfType("playback_completed") === 1)
            compare(turnText.text, "面试官正在提问")
            compare(card.tag, "实时辅助")
            s.fixture.advance(1000)
            tryCompare(turnText, "text", "轮到你回答")
            // The next question is asked while the newest card still shows the first one.
            verify(s.fixture.sendSegment("r2", 2000))
            s.fixture.playQueuedAudio(3)
            tryCompare(turnText, "text", "面试官正在追问")
            tryCompare(card, "tag", "上一题")
            verify(card.waiting)
            // It plays to its end; its card may take up to a second.
            s.fixture.playQueuedAudio()
            tryVerify(() => s.fixture.messagesOfType("playback_completed") === 2)
            s.fixture.advance(999)
            wait(20)
            verify(turnText.text !== "轮到你回答", turnText.text)
            s.fixture.advance(1)
            tryCompare(turnText, "text", "轮到你回答")
            tryCompare(findChild(card, "copilot-question-tag-label"), "text", "实时辅助")
            verify(!card.waiting)
        }

        function test_stageAnsweringTime() {
            const s = startSession(1280, 720, false)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.sendSpeechStarted("u1")
            const title = find(s.screen, "mock-turn-stage-title")
            tryCompare(title, "text", "正在聆听你的回答")
            const answered = find(s.screen, "mock-turn-stage-answered")
            s.fixture.advance(49000)
            tryCompare(answered, "text", "已答 0:49")
            compare(title.text, "正在聆听你的回答")
            s.fixture.advance(1000)
            tryCompare(title, "text", "请准备收尾")
            compare(answered.text, "已答 0:50")
            compare(Qt.colorEqual(title.color, "#B7791F"), true)
        }

        function test_interruptedLineAndFailedAnswer() {
            const s = startSession(1280, 720, true)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.sendCaption("a1", "ai", "请介绍一下你最近的项目", false, "r1")
            verify(s.fixture.sendSegment("r1", 2000))
            s.fixture.playQueuedAudio(3)
            tryVerify(() => s.fixture.messagesOfType("playback_started") === 1)
            s.fixture.sendSpeechStarted("u1")
            const transcript = find(s.screen, "desktop-transcript-column")
            waitForText(transcript, "正在确认打断前听到的内容…")
            s.fixture.sendInterruptedTranscript("r1", "failed")
            waitForText(transcript, "（发言被打断）")
            s.fixture.sendQuestionCard("r1", "请介绍一下你最近的项目", "", "done")
            waitForText(find(s.screen, "mock-session-answer-card"), "参考答案生成失败，请用自己的话回答")
        }

        function test_serverTextsArePlain() {
            const s = startSession(1280, 720, true, { title: "Java <b>后端</b>" })
            s.fixture.sendReady()
            s.fixture.sendCaption("a1", "ai", "说说 List<String> 吧", true, "r1")
            s.fixture.sendQuestionCard("r1", "说说 List<String> 吧", "答：<img src=\"http://127.0.0.1:9/x.png\"> 见 ![图](http://127.0.0.1:9/y.png) **重点**", "done")
            const card = find(s.screen, "mock-session-answer-card")
            waitForText(card, "说说 List<String> 吧")
            const view = find(card, "copilot-answer-view")
            tryVerify(() => view.text.indexOf("重点") >= 0)
            verify(view.text.indexOf("<img") >= 0, view.text)
            verify(view.text.indexOf("图") >= 0, view.text)
            verify(view.text.indexOf("**") < 0, view.text)
            // A screen reader reads the answer as shown, without its Markdown.
            tryCompare(view.Accessible, "name", "答：<img src=\"http://127.0.0.1:9/x.png\"> 见 图 重点")
            s.fixture.sendCaption("u1", "user", "我觉得 <i>List<String></i> 会擦除", true)
            waitForText(find(s.screen, "desktop-transcript-column"), "我觉得 <i>List<String></i> 会擦除")
            // The transcript's lines are read as they are shown, each one with who said it.
            const lines = find(s.screen, "desktop-transcript-list").contentItem.children
            const said = Array.from(lines).find(line => line.lineText === "我觉得 <i>List<String></i> 会擦除")
            verify(said)
            compare(said.Accessible.role, Accessible.StaticText)
            compare(said.Accessible.name, "你，我觉得 <i>List<String></i> 会擦除")
            compare(find(s.screen, "desktop-title").text, "Java <b>后端</b>")
            compare(find(s.screen, "desktop-title").textFormat, Text.PlainText)
        }

        function test_dropAndFailurePanel() {
            const s = startSession(390, 844, true)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.dropSocket()
            const bar = find(s.screen, "mock-phone-turn-bar")
            tryCompare(findChild(bar, "mock-turn-text"), "text", "网络中断，正在重新连接")
            // Every attempt in the grace window fails to get ready.
            for (let i = 0; i < 90 && s.fixture.phase === "reconnecting"; ++i) {
                s.fixture.advance(1000)
                wait(5)
                s.fixture.dropSocket()
            }
            tryVerify(() => findChild(s.screen, "mock-session-failure-panel") !== null, 5000)
            const panel = find(s.screen, "mock-session-failure-panel")
            compare(find(panel, "mock-session-panel-title").text, "连接遇到问题")
            compare(find(panel, "mock-session-failure-done").label, "返回面试计划")
            press(find(panel, "mock-session-failure-done"))
            compare(s.fixture.closeRequests, 1)
        }

        // A drag of `dy` from the centre of `item` in steps, pressed and released on the window:
        // the sheet may have gone before the release.
        function dragFrom(item: var, dy: real): void {
            const p = item.mapToItem(window, item.width / 2, item.height / 2)
            mousePress(window, p.x, p.y)
            for (let i = 1; i <= 8; ++i) {
                mouseMove(window, p.x, p.y + dy * i / 8, 10, Qt.LeftButton)
            }
            mouseRelease(window, p.x, p.y + dy, Qt.LeftButton, Qt.NoModifier, 10)
        }

        // The phone's transcript and question sheets close under a downward drag that starts on a
        // line or on the title, as the live interview's do.
        function test_phoneSheetsCloseOnADownwardDrag() {
            const s = startSession(390, 844, true)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.sendCaption("a1", "ai", "请介绍一下你最近的项目", true, "r1")
            s.fixture.sendQuestionCard("r1", "请介绍一下你最近的项目", "", "done")
            s.fixture.sendCaption("u1", "user", "我最近做了一个推荐系统", true)

            press(find(s.screen, "mock-interview-open-transcript"))
            const transcript = find(s.screen, "mock-transcript-sheet")
            tryVerify(() => transcript.opened)
            tryVerify(() => findChild(transcript.contentItem, "phone-transcript-row-0") !== null)
            const line = find(transcript.contentItem, "phone-transcript-row-0")
            dragFrom(line, 160)
            tryVerify(() => !transcript.visible, 3000, "the transcript stayed open after a downward drag from a line")

            press(find(s.screen, "phone-question-counter"))
            const questions = find(s.screen, "mock-question-sheet")
            tryVerify(() => questions.opened)
            const title = visibleText(questions.contentItem, "本场问题")
            verify(title)
            dragFrom(title, 160)
            tryVerify(() => !questions.visible, 3000, "the questions stayed open after a downward drag from the title")
        }

        function test_anOddFrameFails() {
            const s = startSession(1280, 720, false)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.sendOddAudioFrame()
            tryVerify(() => findChild(s.screen, "mock-session-failure-panel") !== null, 5000)
            compare(find(s.screen, "mock-session-panel-title").text, "连接遇到问题")
        }

        function test_leavingAsksToEnd() {
            const s = startSession(390, 844, false)
            compare(s.fixture.phase, "connecting")
            press(find(s.screen, "phone-back"))
            const dialog = find(s.screen, "mock-interview-end-dialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "结束面试？")
            // Named by its question, which is all it asks: no message beneath it is shown or read.
            compare(dialog.contentItem.parent.Accessible.name, "结束面试？")
            verify(!find(dialog.contentItem, "confirm-message").visible)
            press(find(dialog.contentItem, "confirm-no"))
            tryCompare(dialog, "visible", false)
            compare(s.fixture.phase, "connecting")
            press(find(s.screen, "phone-back"))
            tryCompare(dialog, "opened", true)
            press(find(dialog.contentItem, "confirm-yes"))
            tryCompare(s.fixture, "phase", "stopping")
            tryVerify(() => s.fixture.messagesOfType("stop") === 1)
            s.fixture.sendEnded()
            tryVerify(() => findChild(s.screen, "mock-session-ended-panel") !== null)
            waitForText(s.screen, "本场面试已结束")
            compare(find(s.screen, "mock-interview-ended-done").label, "返回面试计划")
            compare(find(s.screen, "mock-interview-open-transcript").label, "查看对话记录")
            compare(s.fixture.endReasons, ["completed"])
            press(find(s.screen, "mock-interview-ended-done"))
            compare(s.fixture.closeRequests, 1)
        }

        function test_aFailureRemovesTheOpenDialog() {
            const s = startSession(1280, 720, false)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            verify(s.fixture.windowRequest("closeRequested"))
            const dialog = find(s.screen, "mock-interview-end-dialog")
            tryCompare(dialog, "opened", true)
            s.fixture.sendError()
            tryCompare(dialog, "visible", false)
            tryVerify(() => findChild(s.screen, "mock-session-failure-panel") !== null)
        }

        function test_windowCloseEndsTheSessionAndStays() {
            const s = startSession(1280, 720, false)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            verify(s.fixture.windowRequest("closeRequested"))
            const dialog = find(s.screen, "mock-interview-end-dialog")
            tryCompare(dialog, "opened", true)
            press(find(dialog.contentItem, "confirm-yes"))
            tryVerify(() => s.fixture.messagesOfType("stop") === 1)
            s.fixture.sendEnded()
            tryVerify(() => findChild(s.screen, "mock-session-ended-panel") !== null)
            compare(s.fixture.closeRequests, 0)
            verify(s.fixture.windowCalls().indexOf("hideWindow") < 0)
            tryVerify(() => s.fixture.windowCalls().length === 2)
            compare(s.fixture.windowCalls(), ["setCloseGuard true", "setCloseGuard false"])
        }

        function test_resizeSwitchesLayoutsOnTheNewestQuestion() {
            const s = startSession(1280, 720, true)
            s.fixture.sendReady()
            s.fixture.sendQuestionCard("r1", "问题一", "答一", "done")
            s.fixture.sendQuestionCard("r2", "问题二", "答二", "done")
            const column = find(s.screen, "mock-session-desktop-view")
            tryCompare(column, "selected", 1)
            column.selected = 0
            s.fixture.sendQuestionCard("r3", "问题三", "答三", "done")
            tryCompare(column, "selected", 2)
            s.screen.width = 390
            const phone = find(s.screen, "mock-session-phone-view")
            compare(phone.page, 2)
            compare(find(phone, "phone-question-counter-text").text, "3 / 3")
            s.fixture.sendQuestionCard("r4", "问题四", "答四", "done")
            tryCompare(phone, "page", 3)
            const pager = find(phone, "mock-session-pager")
            tryCompare(pager, "contentX", 3 * pager.width)
            s.screen.width = 1000
            tryCompare(find(s.screen, "mock-session-desktop-view"), "selected", 3)
        }

        // Before the first question, in a narrow window at the largest text size, the empty
        // state's lines wrap inside the window (the first one ran 33 past each edge).
        function test_emptyStateWrapsInANarrowWindow_data() {
            return [{ tag: "default size", scale: 1.0 }, { tag: "largest size", scale: 1.5 }]
        }
        function test_emptyStateWrapsInANarrowWindow(data) {
            const s = startSession(390, 844, true)
            s.fixture.applyDisplay("zh", data.scale)
            try {
                s.fixture.sendReady()
                const empty = find(s.screen, "mock-session-empty-state")
                tryVerify(() => empty.visible)
                for (const text of ["面试官问完，问题和答案会出现在这里", "答案按你的简历和目标岗位生成"]) {
                    const line = visibleText(empty, text)
                    verify(line, text)
                    tryVerify(() => line.contentWidth > 0)
                    const box = line.mapToItem(s.screen, 0, 0, line.width, line.height)
                    verify(box.x >= 0 && box.x + box.width <= s.screen.width,
                           text + " at " + box.x + " to " + (box.x + box.width) + " in a window " + s.screen.width + " wide")
                    verify(line.contentWidth <= line.width + 1, text + " draws " + line.contentWidth + " in " + line.width)
                }
            } finally {
                s.fixture.applyDisplay("zh", 1.0)
            }
        }

        // A hundred level events move the level bar and nothing else.
        function test_levelsRepaintTheBarsAlone() {
            const s = startSession(1280, 720, true)
            s.fixture.sendReady()
            tryCompare(s.fixture, "phase", "live")
            s.fixture.sendSpeechStarted("u1")
            const fill = find(s.screen, "mock-level-fill")
            tryVerify(() => find(s.screen, "mock-level-bar").visible)
            const builds = s.fixture.presenterBuilds
            const view = find(s.screen, "mock-session-desktop-view")
            for (let i = 0; i < 100; ++i) {
                s.fixture.emitInputLevel((i % 10) / 40)
            }
            tryVerify(() => fill.width > 0)
            compare(s.fixture.presenterBuilds, builds)
            compare(find(s.screen, "mock-session-desktop-view"), view)
        }

        function test_screenshots() {
            const dir = createTemporaryObject(fixtureComponent, window).screenshotDir()
            if (dir.length === 0) {
                skip("VQ_MOCK_SCREENSHOTS is not set")
            }
            const sizes = [[1280, 720], [390, 844]]
            for (const size of sizes) {
                const tag = size[0] + "x" + size[1]
                const shots = [
                    ["preflight-ready", { }, null],
                    ["preflight-denied", { permission: "denied" }, null],
                    ["preflight-unsupported", { voiceProcessing: false }, null],
                ]
                for (const shot of shots) {
                    const s = open(size[0], size[1], shot[1])
                    wait(300)
                    grabImage(s.screen).save(dir + "/mock-" + shot[0] + "-" + tag + ".png")
                    cleanup()
                }
                for (const answers of [true, false]) {
                    const s = startSession(size[0], size[1], answers)
                    s.fixture.sendReady(true, 30)
                    tryCompare(s.fixture, "phase", "live")
                    s.fixture.scriptMidInterview()
                    wait(400)
                    grabImage(s.screen).save(dir + "/mock-" + (answers ? "answers" : "stage") + "-" + tag + ".png")
                    s.fixture.sendSpeechStarted("u9")
                    s.fixture.advance(51000)
                    wait(400)
                    grabImage(s.screen).save(dir + "/mock-" + (answers ? "answers" : "stage") + "-listening-" + tag + ".png")
                    if (answers) {
                        s.fixture.sendError()
                        tryVerify(() => findChild(s.screen, "mock-session-failure-panel") !== null)
                        wait(200)
                        grabImage(s.screen).save(dir + "/mock-failure-" + tag + ".png")
                    } else {
                        s.fixture.sendEnded()
                        tryVerify(() => findChild(s.screen, "mock-session-ended-panel") !== null)
                        wait(200)
                        grabImage(s.screen).save(dir + "/mock-ended-" + tag + ".png")
                    }
                    cleanup()
                }
            }
        }
    }
}
