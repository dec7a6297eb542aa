pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Shell
import Velmotin.Test

// The live-interview screen over a view model with a scripted session, desktop and phone.
Item {
    id: window
    width: 1280
    height: 844

    Component {
        id: fixtureComponent
        InterviewScreenFixture { }
    }
    Component {
        id: screenComponent
        InterviewScreen { }
    }
    Component {
        id: topBarComponent
        CopilotPhoneTopBar { width: 390 }
    }
    Component {
        id: desktopTopBarComponent
        CopilotDesktopTopBar { width: 1240 }
    }
    Component {
        id: transcriptSheetComponent
        CopilotTranscriptSheet { }
    }
    Component {
        id: oneLineComponent
        ListModel {
            ListElement { lineId: "x"; lineText: "一句话"; secondaryText: ""; speaker: ""; firstSeen: "" }
        }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }
    Component {
        id: statusPillComponent
        CopilotStatusPill { }
    }
    Component {
        id: routerComponent
        RouterFixture { }
    }
    Component {
        id: mainComponent
        Main { }
    }
    Component {
        id: desktopTranscriptComponent
        CopilotDesktopTranscriptColumn { width: 300; height: 600 }
    }
    SystemClipboard { id: clipboard }
    DisplayControl { id: display }
    // Tooltips open on the window's overlay.
    readonly property Item overlay: T.Overlay.overlay

    TestCase {
    id: testCase

    name: "InterviewScreen"
    when: windowShown

    // The screen of the running test: destroyed in cleanup(), before its fixture, so that its
    // closing steps still find the screen state.
    property var screen: null
    // The root view and the router of a test that opens the screen through its route: destroyed
    // in cleanup(), the view first, then the router with its pages, before the session's fixture.
    property var routeView: null
    property var routes: null

    function open(w: int, h: int): var {
        const fixture = createTemporaryObject(fixtureComponent, window)
        testCase.screen = screenComponent.createObject(window, { screenState: fixture.screenState, width: w, height: h })
        verify(testCase.screen)
        return { fixture: fixture, screen: testCase.screen }
    }

    function init(): void {
        display.apply("zh", 1.0)
    }

    function cleanup(): void {
        display.apply("zh", 1.0)
        if (testCase.routeView) {
            testCase.routeView.destroy()
            testCase.routeView = null
            wait(0)
        }
        if (testCase.routes) {
            testCase.routes.destroy()
            testCase.routes = null
            wait(0)
        }
        if (testCase.screen) {
            testCase.screen.destroy()
            testCase.screen = null
            wait(0)
        }
        display.apply("zh", 1.0)
    }

    // A visible text `text` anywhere under `item`.
    function visibleText(item: Item, text: string): var {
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

    // A visible icon drawing `name` anywhere under `item`.
    function iconNamed(item: Item, name: string): var {
        if (!item || !item.visible) {
            return null
        }
        if (item.name === name && item.size !== undefined) {
            return item
        }
        for (let i = 0; i < item.children.length; ++i) {
            const found = iconNamed(item.children[i], name)
            if (found) {
                return found
            }
        }
        return null
    }

    function lastY(list: var): real {
        return Math.max(list.originY, list.originY + list.contentHeight + list.bottomMargin - list.height)
    }

    function find(item: Item, name: string): var {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // Which of the session's two status colours `c` is: "green", "amber", or "other" (the grey
    // of a session not started, the ink of a line).
    function toneOf(c: color): string {
        if (c.hsvSaturation < 0.3 || c.hsvValue < 0.35) {
            return "other"
        }
        if (c.hsvHue >= 0.25 && c.hsvHue <= 0.5) {
            return "green"
        }
        if (c.hsvHue >= 0.05 && c.hsvHue <= 0.17) {
            return "amber"
        }
        return "other"
    }

    // The settings sheet's failures reach the app's notifications as error toasts.
    function test_settingsSheetToastsThroughTheNotifications(): void {
        const s = open(1280, 720)
        const sheet = find(s.screen, "in-session-settings")
        sheet.errorToast("提示词删除失败，请重试")
        compare(s.fixture.errorToasts(), ["提示词删除失败，请重试"])
    }

    // A session stopped for its balance while "结束面试" asks: only the balance's notice stays.
    function test_exhaustedBalanceClosesTheEndConfirmation(): void {
        const s = open(1280, 720)
        s.fixture.screenState.endDialogRequested(false)
        const endDialog = find(s.screen, "interview-end-dialog")
        tryVerify(() => endDialog.opened)
        s.fixture.screenState.balanceExhaustedDialogRequested()
        const exhausted = find(s.screen, "interview-balance-exhausted-dialog")
        tryVerify(() => exhausted.opened)
        tryVerify(() => !endDialog.visible)
        verify(exhausted.visible)
    }

    function test_desktopColumnsAndStreamingAnswer(): void {
        const s = open(1280, 720)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        const questions = find(s.screen, "desktop-question-column")
        const card = find(s.screen, "desktop-answer-card")
        const transcript = find(s.screen, "desktop-transcript-column")
        compare(questions.width, 248)
        compare(transcript.width, 300)
        verify(card.x > questions.x + questions.width && card.x + card.width < transcript.x)

        s.fixture.message("a", "为什么选择我们？", "", "", "")
        s.screen.screenState.selectQuestionIndex(0)
        tryVerify(() => findChild(s.screen, "copilot-writing-answer") && findChild(s.screen, "copilot-writing-answer").visible)
        s.fixture.message("a", "", "因为", "", "")
        const markdown = find(s.screen, "copilot-answer-markdown")
        tryCompare(markdown, "text", "因为")
        s.fixture.message("a", "", "因为热爱这个行业", "", "")
        tryCompare(markdown, "text", "因为热爱这个行业")
        compare(find(s.screen, "copilot-answer-markdown"), markdown) // grew in place

        // A new question while auto-jump is off carries the badge until picked.
        s.fixture.message("b", "第二个问题", "先说结论", "", "")
        const row = find(s.screen, "desktop-question-row-1")
        const badge = findChild(row, "desktop-question-new-badge")
        tryVerify(() => badge.visible)
        mouseClick(row)
        tryVerify(() => !badge.visible)
        compare(s.screen.screenState.currentIndex, 1)
        verify(find(s.screen, "desktop-input-bar").visible)
    }

    // The question list's number stands apart from its question at every text size: the digits
    // as drawn end at least 8 before the question's first character (at the largest size "01"
    // ran into "请简单做一个自我介绍。"), in a row and in the asking row under the list.
    function test_questionNumbersStandApartFromTheirText_data(): var {
        return [{ tag: "default size", scale: 1.0 }, { tag: "largest size", scale: 1.5 }]
    }
    function test_questionNumbersStandApartFromTheirText(data: var): void {
        display.apply("zh", data.scale)
        const s = open(1280, 720)
        s.fixture.startSession()
        s.fixture.message("a", "请简单做一个自我介绍。", "", "", "")
        const row = find(s.screen, "desktop-question-row-0")
        const number = visibleText(row, "01")
        const question = visibleText(row, "请简单做一个自我介绍。")
        verify(number && question)
        tryVerify(() => number.contentWidth > 0 && question.contentWidth > 0)
        const numberEnd = number.mapToItem(row, number.contentWidth, 0).x
        const questionStart = question.mapToItem(row, 0, 0).x
        verify(questionStart - numberEnd >= 8,
               "\"01\" ends at " + numberEnd + ", its question starts at " + questionStart)

        const column = find(s.screen, "desktop-question-column")
        column.askingText = "你为什么想加入我们？"
        const asking = find(s.screen, "desktop-question-asking")
        const askingNumber = visibleText(asking, "02")
        const speaker = iconNamed(asking, "volume_up")
        verify(askingNumber && speaker)
        tryVerify(() => askingNumber.contentWidth > 0)
        const askingEnd = askingNumber.mapToItem(asking, askingNumber.contentWidth, 0).x
        const speakerStart = speaker.mapToItem(asking, 0, 0).x
        verify(speakerStart - askingEnd >= 8, "\"02\" ends at " + askingEnd + ", the speaker starts at " + speakerStart)
    }

    function test_transcriptFollowsTheTail(): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const list = find(s.screen, "desktop-transcript-list")
        const pill = find(s.screen, "desktop-transcript-pill")
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("t" + i, "", "", "这是第 " + i + " 句对话，内容足够长，会换成两行显示在对话记录里。", "")
        }
        tryVerify(() => list.contentHeight > list.height * 2)
        const follow = find(s.screen, "desktop-transcript-follow")
        tryVerify(() => list.atYEnd && !follow.scrolling)
        verify(!pill.visible)

        // The user scrolls up: new lines no longer move the list, the pill appears.
        list.contentY = list.originY
        const top = list.contentY
        s.fixture.message("t30", "", "", "新的一句", "")
        tryVerify(() => pill.visible)
        compare(list.contentY, top)

        // The pill returns to the end and resumes following.
        mouseClick(pill)
        tryVerify(() => !pill.visible)
        tryVerify(() => list.atYEnd)
        s.fixture.message("t31", "", "", "再来一句", "")
        tryVerify(() => list.atYEnd)
        verify(!pill.visible)
    }

    function test_statusNoticeAndMark(): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const notice = find(s.screen, "desktop-transcript-notice")
        const mark = find(s.screen, "desktop-transcribing")
        verify(mark.visible)
        verify(!notice.visible)
        s.fixture.setTranscriptionStatus(5) // disconnected
        tryVerify(() => notice.visible)
        verify(!mark.visible)
        compare(find(notice, "desktop-transcript-notice-text").text, "连接已断开，请重新开始面试")
        s.fixture.setTranscriptionStatus(4) // restored: no notice, the green mark again
        tryVerify(() => !notice.visible)
        verify(mark.visible)
        s.fixture.setTranscriptionStatus(1) // paused
        tryCompare(find(notice, "desktop-transcript-notice-text"), "text", "已暂停实时转写，面试仍在计费")
        verify(!mark.visible)
        s.fixture.setTranscriptionStatus(0)
        tryVerify(() => mark.visible && !notice.visible)
        s.fixture.endSession()
        tryVerify(() => !mark.visible) // never while not live
    }

    function test_phoneBarsAndSheets(): void {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        verify(find(s.screen, "phone-top-bar").visible)
        const counter = find(s.screen, "phone-question-counter-text")
        compare(counter.text, "0")
        const caption = find(s.screen, "phone-caption-line")
        compare(caption.text, "还没有听到对话")
        s.fixture.message("a", "第一问", "答", "你好", "")
        s.fixture.message("b", "第二问", "", "请讲讲项目", "")
        tryCompare(caption, "text", "请讲讲项目")
        tryCompare(counter, "text", "1 / 2")
        s.screen.screenState.selectQuestionIndex(1)
        tryCompare(counter, "text", "2 / 2")
        s.fixture.setTranscriptionStatus(2) // interrupted
        tryCompare(caption, "text", "采集暂时中断，正在检查音频状态…")

        mouseClick(find(s.screen, "phone-question-counter"))
        const questionSheet = find(s.screen, "phone-question-sheet")
        tryVerify(() => questionSheet.opened)
        mouseClick(find(questionSheet.contentItem, "phone-question-row-0"))
        tryVerify(() => !questionSheet.visible)
        compare(s.screen.screenState.currentIndex, 0)

        mouseClick(find(s.screen, "phone-caption-tap"))
        const transcriptSheet = find(s.screen, "phone-transcript-sheet")
        tryVerify(() => transcriptSheet.opened)
        compare(transcriptSheet.subtitle, "2 句")
        transcriptSheet.close()
        verify(find(s.screen, "phone-keyboard").visible)
    }

    // ---- Phone bars and sheets, by tapping ----

    function test_phoneQuestionSheetRows(): void {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        s.fixture.message("a", "第一问", "答", "", "")
        s.fixture.message("b", "第二问", "答", "", "")
        s.fixture.message("c", "第三问", "", "", "")
        const counter = find(s.screen, "phone-question-counter-text")
        tryCompare(counter, "text", "1 / 3")
        mouseClick(find(s.screen, "phone-question-counter"))
        const sheet = find(s.screen, "phone-question-sheet")
        tryVerify(() => sheet.opened)
        compare(sheet.subtitle, "3 题")
        // Only the last row is tagged "最新".
        tryVerify(() => findChild(sheet.contentItem, "phone-question-row-2"))
        verify(findChild(find(sheet.contentItem, "phone-question-row-2"), "phone-question-latest").visible)
        verify(!findChild(find(sheet.contentItem, "phone-question-row-1"), "phone-question-latest").visible)
        verify(!findChild(find(sheet.contentItem, "phone-question-row-0"), "phone-question-latest").visible)
        verify(visibleText(find(sheet.contentItem, "phone-question-row-2"), "最新"))

        mouseClick(find(sheet.contentItem, "phone-question-row-1"))
        tryVerify(() => !sheet.visible)
        compare(s.screen.screenState.currentIndex, 1)
        tryCompare(counter, "text", "2 / 3")
        // The pager shows the chosen question.
        const pager = find(s.screen, "phone-question-pager")
        tryCompare(pager, "currentIndex", 1)
        tryVerify(() => Math.abs(pager.contentX - pager.originX - pager.width) < 1)
    }

    // A screen opened mid-session shows the current question's page.
    function test_phonePagerOpensOnTheCurrentQuestion(): void {
        const fixture = createTemporaryObject(fixtureComponent, window)
        fixture.scriptMidInterview(true)
        const index = fixture.screenState.currentIndex
        verify(index > 0)
        testCase.screen = screenComponent.createObject(window, { screenState: fixture.screenState, width: 390, height: 844 })
        const pager = find(testCase.screen, "phone-question-pager")
        compare(find(testCase.screen, "phone-question-counter-text").text, (index + 1) + " / " + pager.count)
        tryVerify(() => pager.width > 0 && Math.abs(pager.contentX - pager.originX - index * pager.width) < 1,
                  5000, "page at " + (pager.contentX - pager.originX) / pager.width + ", expected " + index)
        // Swiping back a page chooses that question.
        mouseDrag(pager, 60, 300, 280, 0)
        tryCompare(testCase.screen.screenState, "currentIndex", index - 1)
        tryVerify(() => Math.abs(pager.contentX - pager.originX - (index - 1) * pager.width) < 1)
    }

    // The current row sits 40 % down the list's visible height when the sheet opens.
    function test_phoneQuestionSheetShowsTheCurrentRow(): void {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("q" + i, "第 " + (i + 1) + " 个问题：请讲讲你在项目里负责的部分", "答", "", "")
        }
        s.screen.screenState.selectQuestionIndex(14)
        mouseClick(find(s.screen, "phone-question-counter"))
        const sheet = find(s.screen, "phone-question-sheet")
        const list = find(sheet.contentItem, "phone-question-list")
        tryVerify(() => sheet.opened && list.contentHeight > list.height * 2)
        tryVerify(() => findChild(list, "phone-question-row-14"))
        const row = find(list, "phone-question-row-14")
        const expected = 0.4 * (list.height - row.height)
        tryVerify(() => Math.abs(row.y - list.contentY - expected) < 1.5, 5000, "row at " + (row.y - list.contentY) + ", expected " + expected)
        // Answers streaming and a new question keep the rows and the list where they are.
        const shown = row.y - list.contentY
        s.fixture.message("q14", "", "答案还在变长", "", "")
        s.fixture.message("q30", "新的问题", "", "", "")
        tryCompare(sheet, "subtitle", "31 题")
        wait(50)
        verify(find(list, "phone-question-row-14") === row)
        compare(row.y - list.contentY, shown)
        sheet.close()
        tryVerify(() => !sheet.visible)
    }

    // The phone's sheets as a screen reader reads them: a transcript line is named by who spoke
    // (面试官, 你), when and what, and described by its translation; a question row is described
    // by its number, when it was heard, "正在看" on the question shown and "最新" on the newest.
    function test_phoneSheetsAsAReaderReadsThem(): void {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.showTranslations()
        s.fixture.startSession()
        s.fixture.translatedLine("a", "请讲讲项目", "Tell me about a project")
        s.fixture.message("b", "", "", "", "我做过支付系统")
        s.fixture.message("c", "第一问", "答", "", "")
        s.fixture.message("d", "第二问", "", "", "")
        mouseClick(find(s.screen, "phone-caption-tap"))
        const transcript = find(s.screen, "phone-transcript-sheet")
        tryVerify(() => transcript.opened)
        tryVerify(() => findChild(transcript.contentItem, "phone-transcript-row-1"))
        const interviewer = find(transcript.contentItem, "phone-transcript-row-0")
        const you = find(transcript.contentItem, "phone-transcript-row-1")
        verify(interviewer.firstSeen.length > 0)
        compare(interviewer.Accessible.name, "面试官，" + interviewer.firstSeen + "，Tell me about a project")
        compare(interviewer.Accessible.description, "请讲讲项目")
        compare(you.Accessible.name, "你，" + you.firstSeen + "，我做过支付系统")
        compare(you.Accessible.description, "")
        transcript.close()
        tryVerify(() => !transcript.visible)

        mouseClick(find(s.screen, "phone-question-counter"))
        const questions = find(s.screen, "phone-question-sheet")
        tryVerify(() => questions.opened)
        tryVerify(() => findChild(questions.contentItem, "phone-question-row-1"))
        const first = find(questions.contentItem, "phone-question-row-0")
        const newest = find(questions.contentItem, "phone-question-row-1")
        compare(first.Accessible.description, ["第 01 题", first.firstSeen, "正在看"].filter(part => part.length > 0).join("，"))
        compare(newest.Accessible.description, ["第 02 题", newest.firstSeen, "最新"].filter(part => part.length > 0).join("，"))
        questions.close()
        tryVerify(() => !questions.visible)
    }

    // The status pill is read whole, the state and the clock, in the screen's language, also where
    // the word does not fit beside the clock; before the session it reads "未开启".
    function test_statusPillIsReadWhole_data(): var {
        return [
            { tag: "live, zh", language: "zh", live: true, room: 1000, name: "进行中，剩 10:00" },
            { tag: "live, no room for the word", language: "zh", live: true, room: 60, name: "进行中，剩 10:00" },
            { tag: "live, en", language: "en", live: true, room: 1000, name: "Live, 10:00 left" },
            { tag: "not started, zh", language: "zh", live: false, room: 1000, name: "未开启" },
            { tag: "not started, en", language: "en", live: false, room: 1000, name: "Not started" },
        ]
    }
    function test_statusPillIsReadWhole(data: var): void {
        display.apply(data.language, 1.0)
        const pill = createTemporaryObject(statusPillComponent, window, { live: data.live, maxWidth: data.room,
                                                                          endTime: new Date(Date.now() + 10 * 60 * 1000 + 500) })
        compare(pill.Accessible.role, Accessible.StaticText)
        compare(pill.Accessible.name, data.name)
    }

    function test_phoneStatusLabel_data(): var {
        return [
            { tag: "369 wide: no label", width: 369, label: false },
            { tag: "370 wide: the label", width: 370, label: true },
        ]
    }
    function test_phoneStatusLabel(data: var): void {
        const s = open(data.width, 844)
        s.fixture.startSession()
        const bar = find(s.screen, "phone-top-bar")
        const label = find(bar, "copilot-status-label")
        tryCompare(label, "visible", data.label)
        verify(find(bar, "copilot-status-clock").visible)
    }

    // A pill shown before the session told its deadline counts from the moment it comes, not from
    // its own making: a deadline 30 minutes (and half a second) ahead reads 30:00 at once.
    function test_statusClockCountsFromWhenTheDeadlineComes(): void {
        const madeEarlier = new Date(Date.now() - 5000)
        const pill = createTemporaryObject(statusPillComponent, window, { live: true, now: madeEarlier })
        pill.endTime = new Date(Date.now() + 30 * 60 * 1000 + 500)
        compare(find(pill, "copilot-status-clock").text, "剩 30:00")
    }

    // The clock shows, and ticks each second, only while the session runs and has a start or a
    // deadline to count from: not before it (or after it) and not without either.
    function test_statusClockOnlyWhileLive_data(): var {
        return [
            { tag: "live, counting up", live: true, start: true, end: false, clock: true },
            { tag: "live, counting down", live: true, start: false, end: true, clock: true },
            { tag: "live, nothing to count from", live: true, start: false, end: false, clock: false },
            { tag: "ended, with its start", live: false, start: true, end: false, clock: false },
            { tag: "ended, with its deadline", live: false, start: false, end: true, clock: false },
        ]
    }
    function test_statusClockOnlyWhileLive(data: var): void {
        const times = {}
        if (data.start) {
            times.startTime = new Date(Date.now() - 65 * 1000)
        }
        if (data.end) {
            times.endTime = new Date(Date.now() + 10 * 60 * 1000)
        }
        const pill = createTemporaryObject(statusPillComponent, window, Object.assign({ live: data.live }, times))
        compare(find(pill, "copilot-status-clock").visible, data.clock)
        compare(find(pill, "copilot-status-ticker").running, data.clock)
    }

    // While an end is under way the red button shows a spinner and ignores taps.
    function test_phoneEndButtonWhileEnding(): void {
        const bar = createTemporaryObject(topBarComponent, window, { live: true, ending: true })
        const ends = createTemporaryObject(spyComponent, window, { target: bar, signalName: "endRequested" })
        const end = find(bar, "phone-end")
        verify(find(bar, "phone-end-spinner").visible)
        mouseClick(end)
        end.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(ends.count, 0)
        bar.ending = false
        verify(!find(bar, "phone-end-spinner").visible)
        mouseClick(end)
        compare(ends.count, 1)
    }

    // The desktop session button: while an end or a start is under way, a spinner and no taps.
    function test_desktopSessionButtonWhileBusy_data(): var {
        return [
            { tag: "ending", live: true, flag: "ending", button: "desktop-end", signalName: "endRequested" },
            { tag: "starting", live: false, flag: "starting", button: "desktop-start", signalName: "startRequested" },
        ]
    }
    function test_desktopSessionButtonWhileBusy(data: var): void {
        const properties = { live: data.live }
        properties[data.flag] = true
        const bar = createTemporaryObject(desktopTopBarComponent, window, properties)
        const requests = createTemporaryObject(spyComponent, window, { target: bar, signalName: data.signalName })
        const button = find(bar, data.button)
        verify(find(bar, "desktop-session-spinner").visible)
        mouseClick(button)
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(requests.count, 0)
        bar[data.flag] = false
        verify(!find(bar, "desktop-session-spinner").visible)
        mouseClick(button)
        compare(requests.count, 1)
    }

    // Back and settings name themselves in a tooltip; settings is 2 from the end button.
    function test_phoneTopBarTooltipsAndGap(): void {
        const bar = createTemporaryObject(topBarComponent, window, { live: true })
        const settings = find(bar, "phone-settings")
        const end = find(bar, "phone-end")
        const settingsRight = settings.mapToItem(bar, settings.width, 0).x
        compare(end.mapToItem(bar, 0, 0).x - settingsRight, 2)
        mouseMove(settings, settings.width / 2, settings.height / 2)
        tryVerify(() => settings.hovered)
        tryVerify(() => visibleText(window.overlay, "设置"))
        mouseMove(find(bar, "phone-back"), 4, 4)
        tryVerify(() => visibleText(window.overlay, "返回"))
    }

    // The desktop transcript column's close button: its key, and "收起对话记录" as its tooltip in
    // both languages; a press asks to close.
    function test_desktopTranscriptCloseButton_data(): var {
        return [{ tag: "Chinese", language: "zh" }, { tag: "English", language: "en" }]
    }
    function test_desktopTranscriptCloseButton(data: var): void {
        display.apply(data.language, 1.0)
        const column = createTemporaryObject(desktopTranscriptComponent, window, { closable: true })
        const closes = createTemporaryObject(spyComponent, window, { target: column, signalName: "closeRequested" })
        const close = find(column, "copilot-desktop-transcript-close")
        verify(close.visible)
        compare(close.toolTip, "收起对话记录")
        mouseMove(close, close.width / 2, close.height / 2)
        tryVerify(() => visibleText(window.overlay, "收起对话记录"))
        mouseClick(close)
        compare(closes.count, 1)
        display.apply("zh", 1.0)
    }

    // The bar's gaps, left to right: the pill takes all free width; 8 before the question counter
    // when there is one; the settings button straight after, then 2 before the end button; 8
    // before it where there is no settings button.
    function test_phoneTopBarGaps_data(): var {
        return [
            { tag: "counter and settings", list: true, settings: true },
            { tag: "counter, no settings", list: true, settings: false },
            { tag: "settings, no counter", list: false, settings: true },
            { tag: "neither", list: false, settings: false },
        ]
    }
    function test_phoneTopBarGaps(data: var): void {
        const bar = createTemporaryObject(topBarComponent, window,
                                          { live: true, current: 1, total: 3, hasQuestionList: data.list, hasSettings: data.settings })
        const left = (item) => item.mapToItem(bar, 0, 0).x
        const right = (item) => item.mapToItem(bar, item.width, 0).x
        const counter = find(bar, "phone-question-counter")
        const settings = find(bar, "phone-settings")
        const end = find(bar, "phone-end")
        let edge = right(find(bar, "phone-status-area"))
        compare(counter.visible, data.list)
        if (data.list) {
            compare(left(counter) - edge, 8, "pill to counter")
            edge = right(counter)
        }
        compare(settings.visible, data.settings)
        if (data.settings) {
            compare(left(settings) - edge, 0, "to settings")
            compare(left(end) - right(settings), 2, "settings to end")
        } else {
            compare(left(end) - edge, 8, "to end")
        }
    }

    // The pill keeps its clock whole in a phone's bar: where the word "进行中" / "Live" leaves
    // it no room (the largest text, a long time-left clock) the word gives way, and the clock's
    // text shrinks when it alone does not fit; below 370 wide the word never shows.
    function test_phoneTopBarKeepsTheClockWhole_data(): var {
        return [
            { tag: "390 wide, usual text", width: 390, scale: 1.0, language: "zh", total: 12, deadline: true, label: true },
            { tag: "390 wide, largest text", width: 390, scale: 1.5, language: "zh", total: 12, deadline: true, label: false },
            { tag: "390 wide, largest English text", width: 390, scale: 1.5, language: "en", total: 12, deadline: true, label: false },
            { tag: "370 wide, English, time left", width: 370, scale: 1.0, language: "en", total: 12, deadline: true, label: false },
            { tag: "370 wide, English, time on", width: 370, scale: 1.0, language: "en", total: 3, deadline: false, label: true },
            { tag: "369 wide, English, time on", width: 369, scale: 1.0, language: "en", total: 3, deadline: false, label: false },
        ]
    }
    function test_phoneTopBarKeepsTheClockWhole(data: var): void {
        display.apply(data.language, data.scale)
        const times = data.deadline ? { endTime: new Date(Date.now() + 29 * 60 * 1000 + 59 * 1000) }
                                    : { startTime: new Date(Date.now() - 65 * 1000) }
        const bar = createTemporaryObject(topBarComponent, window,
                                          Object.assign({ width: data.width, live: true, current: 1, total: data.total }, times))
        const pill = find(bar, "copilot-status-pill")
        const clock = find(pill, "copilot-status-clock")
        tryVerify(() => clock.text.length > 0)
        compare(find(pill, "copilot-status-label").visible, data.label)
        // Every character of the clock lies inside the pill once it is laid out, and the pill
        // inside its area.
        waitForRendering(bar)
        const clockRight = clock.mapToItem(pill, clock.contentWidth, 0).x
        verify(clockRight <= pill.width, "the clock ends at " + clockRight + ", past the pill's " + pill.width)
        const area = find(bar, "phone-status-area")
        verify(pill.mapToItem(area, pill.width, 0).x <= area.width + 0.5, "the pill runs past its area")
    }

    // A tapped line offers "send as a question" only while live and when the owner sends lines.
    function test_phoneTranscriptSheetSendsOnlyWhenItCan(): void {
        const s = open(390, 844)
        s.fixture.startSession()
        s.fixture.message("a", "", "", "请讲讲你的项目经历", "")
        mouseClick(find(s.screen, "phone-caption-tap"))
        const sheet = find(s.screen, "phone-transcript-sheet")
        tryVerify(() => sheet.opened)
        tryVerify(() => findChild(sheet.contentItem, "phone-transcript-row-0"))
        mouseClick(find(sheet.contentItem, "phone-transcript-row-0"), 80, 20)
        const send = find(sheet.contentItem, "phone-transcript-send")
        tryVerify(() => send.visible)
        verify(find(sheet.contentItem, "phone-transcript-copy").visible)
        // The line grows while it is selected: its row and buttons stay under the user's finger.
        s.fixture.message("a", "", "", "请讲讲你的项目经历和收获", "")
        tryVerify(() => visibleText(find(sheet.contentItem, "phone-transcript-row-0"), "请讲讲你的项目经历和收获"))
        verify(send.visible)
        mouseClick(send)
        tryVerify(() => !sheet.visible)

        // Not live: copy only.
        s.fixture.endSession()
        mouseClick(find(s.screen, "phone-caption-tap"))
        tryVerify(() => sheet.opened)
        mouseClick(find(sheet.contentItem, "phone-transcript-row-0"), 80, 20)
        tryVerify(() => find(sheet.contentItem, "phone-transcript-copy").visible)
        verify(!find(sheet.contentItem, "phone-transcript-send").visible)
        sheet.close()
        tryVerify(() => !sheet.visible)

        // Live, but nobody to send to: copy only.
        const bare = createTemporaryObject(transcriptSheetComponent, window,
                                           { live: true, lines: createTemporaryObject(oneLineComponent, window) })
        bare.open()
        tryVerify(() => bare.opened)
        tryVerify(() => findChild(bare.contentItem, "phone-transcript-row-0"))
        mouseClick(find(bare.contentItem, "phone-transcript-row-0"), 80, 20)
        tryVerify(() => find(bare.contentItem, "phone-transcript-copy").visible)
        verify(!find(bare.contentItem, "phone-transcript-send").visible)
        bare.close()
        tryVerify(() => !bare.visible)
    }

    // ---- Phone sheets, dragged ----

    // The sheet of `which` ("question" or "transcript") opened from its bar, over two questions
    // and two lines.
    function openPhoneSheet(which: string): var {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        s.fixture.message("a", "第一问", "答", "你好", "")
        s.fixture.message("b", "第二问", "", "请讲讲项目", "")
        tryCompare(find(s.screen, "phone-question-counter-text"), "text", "1 / 2")
        mouseClick(find(s.screen, which === "question" ? "phone-question-counter" : "phone-caption-tap"))
        const sheet = find(s.screen, which === "question" ? "phone-question-sheet" : "phone-transcript-sheet")
        tryVerify(() => sheet.opened)
        tryVerify(() => findChild(sheet.contentItem, which === "question" ? "phone-question-row-1" : "phone-transcript-row-1"))
        return sheet
    }

    // A drag of `dy` from the centre of `item` in steps, pressed and released on the window: the
    // sheet may have gone before the release.
    function dragFrom(item: Item, dy: real): void {
        const p = item.mapToItem(window, item.width / 2, item.height / 2)
        mousePress(window, p.x, p.y)
        for (let i = 1; i <= 8; ++i) {
            mouseMove(window, p.x, p.y + dy * i / 8, 10, Qt.LeftButton)
        }
        mouseRelease(window, p.x, p.y + dy, Qt.LeftButton, Qt.NoModifier, 10)
    }

    // A downward drag closes a sheet wherever it starts: on the handle, the title or a line (the
    // list is at its top); an upward one does not.
    function test_phoneSheetsCloseOnADownwardDrag_data(): var {
        const rows = []
        for (const which of ["question", "transcript"]) {
            const title = which === "question" ? "本场问题" : "对话记录"
            const row = which === "question" ? "phone-question-row-0" : "phone-transcript-row-0"
            rows.push({ tag: which + ": the handle", which: which, from: "phone-sheet-handle", text: "" })
            rows.push({ tag: which + ": the title", which: which, from: "", text: title })
            rows.push({ tag: which + ": a line", which: which, from: row, text: "" })
        }
        return rows
    }
    function test_phoneSheetsCloseOnADownwardDrag(data: var): void {
        const sheet = openPhoneSheet(data.which)
        const from = data.text.length > 0 ? visibleText(sheet.contentItem, data.text) : find(sheet.contentItem, data.from)
        verify(from, data.tag)
        dragFrom(from, -120)
        wait(50)
        verify(sheet.opened, "an upward drag closed the sheet")
        dragFrom(from, 160)
        tryVerify(() => !sheet.visible, 3000, "the sheet stayed open after a downward drag from " + data.tag)
    }

    // A list longer than the sheet scrolls both ways under a drag and the sheet stays; once the
    // list is at its top, a downward drag closes the sheet.
    function test_phoneSheetListsStillScroll_data(): var {
        return [{ tag: "question", which: "question" }, { tag: "transcript", which: "transcript" }]
    }
    function test_phoneSheetListsStillScroll(data: var): void {
        const s = open(390, 844)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("q" + i, "第 " + (i + 1) + " 个问题：请讲讲你在项目里负责的部分", "答",
                              "第 " + i + " 句对话，内容足够长，会换成两行显示在对话记录里。", "")
        }
        s.screen.screenState.selectQuestionIndex(14)
        const question = data.which === "question"
        mouseClick(find(s.screen, question ? "phone-question-counter" : "phone-caption-tap"))
        const sheet = find(s.screen, question ? "phone-question-sheet" : "phone-transcript-sheet")
        const list = find(sheet.contentItem, question ? "phone-question-list" : "phone-transcript-list")
        tryVerify(() => sheet.opened && list.contentHeight > list.height * 2)
        // Away from both ends.
        list.contentY = list.originY + (list.contentHeight - list.height) / 2
        const middle = list.contentY
        // A point in the visible part of the list.
        const centre = Qt.point(sheet.width / 2, sheet.contentItem.height * 0.6)
        const point = createTemporaryQmlObject("import QtQuick; Item { width: 1; height: 1 }", sheet.contentItem)
        point.x = centre.x
        point.y = centre.y

        dragFrom(point, -150)
        tryVerify(() => !list.moving)
        verify(list.contentY > middle + 50, "an upward drag did not scroll the list: " + list.contentY + " from " + middle)
        verify(sheet.opened)
        const scrolled = list.contentY
        dragFrom(point, 150)
        tryVerify(() => !list.moving)
        verify(list.contentY < scrolled - 50, "a downward drag did not scroll the list: " + list.contentY + " from " + scrolled)
        verify(sheet.opened, "a downward drag inside the list closed the sheet")

        list.contentY = list.originY
        dragFrom(point, 200)
        tryVerify(() => !sheet.visible, 3000, "a downward drag with the list at its top left the sheet open")
    }

    // The sheet follows new lines while the user is within 24 of its end.
    function test_phoneTranscriptSheetFollowsWithin24(): void {
        const s = open(390, 844)
        s.fixture.startSession()
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("t" + i, "", "", "第 " + i + " 句对话，内容足够长，会换成两行显示在对话记录里。", "")
        }
        mouseClick(find(s.screen, "phone-caption-tap"))
        const sheet = find(s.screen, "phone-transcript-sheet")
        const list = find(sheet.contentItem, "phone-transcript-list")
        tryVerify(() => sheet.opened && list.contentHeight > list.height * 2)
        tryVerify(() => list.atYEnd)

        list.contentY = lastY(list) - 20
        s.fixture.message("t30", "", "", "新的一句", "")
        tryVerify(() => list.atYEnd)

        list.contentY = lastY(list) - 40
        const kept = list.contentY
        s.fixture.message("t31", "", "", "又一句", "")
        wait(50)
        compare(list.contentY, kept)
        sheet.close()
        tryVerify(() => !sheet.visible)
    }

    // Only a question not yet on show carries the "新" badge; once shown it never carries it again.
    function test_desktopShownRowsLoseTheBadgeForGood(): void {
        const s = open(1280, 720)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        s.fixture.message("a", "第一问", "答", "", "")
        s.fixture.message("b", "第二问", "答", "", "")
        s.fixture.message("c", "第三问", "答", "", "")
        tryVerify(() => findChild(s.screen, "desktop-question-row-2"))
        const badgeA = findChild(find(s.screen, "desktop-question-row-0"), "desktop-question-new-badge")
        const badgeB = findChild(find(s.screen, "desktop-question-row-1"), "desktop-question-new-badge")
        const badgeC = findChild(find(s.screen, "desktop-question-row-2"), "desktop-question-new-badge")
        // The first question is on show from its arrival: seen, so never new.
        compare(s.screen.screenState.currentIndex, 0)
        compare(s.screen.screenState.unseenQuestionIds.join(","), "b,c")
        tryVerify(() => !badgeA.visible && badgeB.visible && badgeC.visible)
        // The tapped row is chosen and loses its badge; the first stays without one.
        mouseClick(find(s.screen, "desktop-question-row-1"))
        compare(s.screen.screenState.currentIndex, 1)
        compare(s.screen.screenState.unseenQuestionIds.join(","), "c")
        tryVerify(() => !badgeB.visible)
        verify(!badgeA.visible && badgeC.visible)
        verify(visibleText(find(s.screen, "desktop-answer-card"), "第二问"))
        // The view model moves to the third question by itself: on show, so seen as well.
        s.screen.screenState.viewModel.currentQuestionIndex = 2
        tryVerify(() => !badgeC.visible)
        compare(s.screen.screenState.unseenQuestionIds.join(","), "")
        mouseClick(find(s.screen, "desktop-question-row-0"))
        compare(s.screen.screenState.currentIndex, 0)
        tryVerify(() => !badgeA.visible && !badgeB.visible && !badgeC.visible)
    }

    // ---- Following the tail on the desktop ----

    function transcriptAtTheEnd(s: var): var {
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("t" + i, "", "", "这是第 " + i + " 句对话，内容足够长，会换成两行显示在对话记录里。", "")
        }
        const list = find(s.screen, "desktop-transcript-list")
        const follow = find(s.screen, "desktop-transcript-follow")
        tryVerify(() => list.contentHeight > list.height * 2)
        tryVerify(() => list.atYEnd && !follow.scrolling)
        return list
    }

    function test_transcriptFollowsWithin100_data(): var {
        return [
            { tag: "90 from the end: still following", away: 90, follows: true },
            { tag: "99 from the end: still following", away: 99, follows: true },
            { tag: "100 from the end: still following", away: 100, follows: true },
            { tag: "101 from the end: detached", away: 101, follows: false },
            { tag: "150 from the end: detached", away: 150, follows: false },
        ]
    }
    function test_transcriptFollowsWithin100(data: var): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const list = transcriptAtTheEnd(s)
        const pill = find(s.screen, "desktop-transcript-pill")
        list.contentY = lastY(list) - data.away
        const at = list.contentY
        s.fixture.message("t30", "", "", "新的一句", "")
        if (data.follows) {
            tryVerify(() => list.atYEnd)
            verify(!pill.visible)
        } else {
            tryVerify(() => pill.visible)
            compare(list.contentY, at)
        }
    }

    // Scrolling back near the end resumes following without a tap on the pill.
    function test_transcriptResumesNearTheEnd(): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const list = transcriptAtTheEnd(s)
        const pill = find(s.screen, "desktop-transcript-pill")
        list.contentY = list.originY
        s.fixture.message("t30", "", "", "新的一句", "")
        tryVerify(() => pill.visible)
        list.contentY = lastY(list) - 50
        tryVerify(() => !pill.visible)
        s.fixture.message("t31", "", "", "再来一句", "")
        tryVerify(() => list.atYEnd)
        verify(!pill.visible)
    }

    // The question column: a new question below a reader shows the pill; a growing answer does not.
    function test_questionColumnPill(): void {
        const s = open(1280, 720)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("q" + i, "第 " + (i + 1) + " 个问题：请讲讲你在项目里负责的部分以及遇到的困难", "答", "", "")
        }
        const list = find(s.screen, "desktop-question-list")
        const pill = find(s.screen, "desktop-question-pill")
        const follow = find(s.screen, "desktop-question-follow")
        tryVerify(() => list.contentHeight > list.height * 2)
        tryVerify(() => list.atYEnd && !follow.scrolling)
        list.contentY = list.originY
        const top = list.contentY
        s.fixture.message("q0", "", "答案变长了，但没有新问题", "", "")
        wait(50)
        verify(!pill.visible)
        s.fixture.message("q30", "新的问题", "", "", "")
        tryVerify(() => pill.visible)
        compare(list.contentY, top)
        verify(visibleText(pill, "有新问题，回到底部"))
        mouseClick(pill)
        tryVerify(() => !pill.visible)
        tryVerify(() => list.atYEnd)
    }

    // A reader in the middle of the question column stays where they are while answers stream,
    // questions arrive and they pick a row.
    function test_questionColumnKeepsTheReadersPlace(): void {
        const s = open(1280, 720)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        for (let i = 0; i < 30; ++i) {
            s.fixture.message("q" + i, "第 " + (i + 1) + " 个问题：请讲讲你在项目里负责的部分以及遇到的困难", "答", "", "")
        }
        const list = find(s.screen, "desktop-question-list")
        const pill = find(s.screen, "desktop-question-pill")
        const follow = find(s.screen, "desktop-question-follow")
        tryVerify(() => list.contentHeight > list.height * 2)
        tryVerify(() => list.atYEnd && !follow.scrolling)
        list.contentY = Math.round(list.originY + (lastY(list) - list.originY) / 2)
        const at = list.contentY
        s.fixture.message("q3", "", "答案变长了，但没有新问题", "", "")
        wait(50)
        compare(list.contentY, at)
        s.fixture.message("q30", "新的问题", "", "", "")
        tryVerify(() => pill.visible)
        compare(list.contentY, at)
        // A row in view is picked by a tap: it is chosen, and the list stays.
        let row = null
        for (let dy = 0; !row && dy < 40; dy += 3) {
            row = list.itemAt(list.width / 2, at + list.height / 2 + dy) // not the gap between two rows
        }
        verify(row)
        mouseClick(row)
        compare(s.screen.screenState.currentIndex, row.index)
        wait(50)
        compare(list.contentY, at)
        tryCompare(find(s.screen, "desktop-answer-question"), "text", row.questionText)
    }

    // A growing answer keeps the reader's place in it; another question starts at its top.
    function test_answerKeepsTheReadersPlace(): void {
        const s = open(1280, 720)
        s.fixture.setAutoJump(false)
        s.fixture.startSession()
        let answer = ""
        for (let i = 0; i < 40; ++i) {
            answer += "第 " + (i + 1) + " 段：这是一段很长的回答内容，用来撑开回答区域。\n\n"
        }
        s.fixture.message("a", "第一问", answer, "", "")
        s.fixture.message("b", "第二问", "短答", "", "")
        tryVerify(() => findChild(s.screen, "desktop-question-row-1"))
        mouseClick(find(s.screen, "desktop-question-row-0"))
        const scroll = find(s.screen, "desktop-answer-scroll")
        tryVerify(() => scroll.contentHeight > scroll.height * 2)
        scroll.contentY = 300
        s.fixture.message("a", "", answer + "新的一段。", "", "")
        tryVerify(() => find(s.screen, "copilot-answer-markdown").text.indexOf("新的一段") >= 0)
        verify(find(s.screen, "desktop-answer-scroll") === scroll)
        compare(scroll.contentY, 300)
        mouseClick(find(s.screen, "desktop-question-row-1"))
        tryVerify(() => find(s.screen, "desktop-answer-question").text === "第二问")
        compare(find(s.screen, "desktop-answer-scroll").contentY, 0)
    }

    // A question typed during a session leaves with the input bar when the session ends.
    function test_typedQuestionLeavesWithTheSession(): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const field = find(s.screen, "desktop-input-field")
        field.text = "还没发出去的问题"
        s.fixture.endSession()
        tryVerify(() => !find(s.screen, "desktop-input-bar").visible)
        s.fixture.startSession()
        tryVerify(() => find(s.screen, "desktop-input-bar").visible)
        compare(field.text, "")
    }

    // ---- Points, typed questions, status and copying, as the user meets them ----

    // The balance-exhausted dialog: only "购买点数" opens a purchase, from the exhausted session;
    // "知道了" and a tap outside close it without one.
    function test_exhaustedDialogAnswers_data(): var {
        return [
            { tag: "购买点数", how: "buy", sources: ["interview_balance_exhausted"] },
            { tag: "知道了", how: "dismiss", sources: [] },
            { tag: "tap outside", how: "outside", sources: [] },
        ]
    }
    function test_exhaustedDialogAnswers(data: var): void {
        const s = open(1280, 720)
        s.fixture.screenState.balanceExhaustedDialogRequested()
        const dialog = find(s.screen, "interview-balance-exhausted-dialog")
        tryVerify(() => dialog.opened)
        compare(dialog.title, "点数已用完，面试已停止")
        verify(visibleText(dialog.contentItem, "购买点数后可以重新开始。"))
        if (data.how === "buy") {
            mouseClick(find(dialog.contentItem, "interview-balance-buy"))
        } else if (data.how === "dismiss") {
            const dismiss = visibleText(dialog.contentItem, "知道了")
            verify(dismiss, "知道了")
            mouseClick(dismiss)
        } else {
            mouseClick(window, 4, 4)
        }
        tryVerify(() => !dialog.visible)
        if (data.sources.length > 0) {
            tryVerify(() => s.fixture.paywallSources().length === data.sources.length, 5000, "no purchase opened from the dialog")
        } else {
            wait(0)
        }
        compare(s.fixture.paywallSources(), data.sources)
    }

    // The desktop input bar: a sent question leaves the field; one refused (in the 5-second
    // cooldown, or not sent) stays for another try, with the toast that says why; the keyboard
    // focus is back in the field either way.
    function test_desktopInputBarKeepsWhatWasNotSent_data(): var {
        return [
            { tag: "sent", before: "", typed: "为什么选择我们？", field: "", sent: ["为什么选择我们？"], info: [], errors: [] },
            { tag: "in the cooldown", before: "第一个问题", typed: "第二个问题", field: "第二个问题", sent: ["第一个问题"],
              info: ["请等待 5 秒后再发送"], errors: [] },
            { tag: "not sent", before: "", failing: true, typed: "为什么选择我们？", field: "为什么选择我们？", sent: [], info: [],
              errors: ["发送失败，请检查连接或稍后再试"] },
        ]
    }
    function test_desktopInputBarKeepsWhatWasNotSent(data: var): void {
        const s = open(1280, 720)
        s.fixture.startSession()
        const field = find(s.screen, "desktop-input-field")
        const send = find(s.screen, "desktop-input-send")
        tryVerify(() => field.visible)
        if (data.before !== "") {
            field.text = data.before
            mouseClick(send)
            compare(field.text, "")
        }
        if (data.failing) {
            s.fixture.setSendSucceeds(false)
        }
        field.text = data.typed
        mouseClick(send)
        compare(field.text, data.field)
        verify(field.activeFocus)
        compare(s.fixture.sentQuestions(), data.sent)
        compare(s.fixture.infoToasts(), data.info)
        compare(s.fixture.errorToasts(), data.errors)
    }

    // The phone caption reads the transcription status in place of the newest line: green only
    // for "restored", amber for every status that says something is wrong.
    function test_phoneCaptionStatusTones_data(): var {
        return [
            { tag: "restored", status: 4, text: "实时转写已恢复", tone: "green" },
            { tag: "disconnected", status: 5, text: "连接已断开，请重新开始面试", tone: "amber" },
            { tag: "paused", status: 1, text: "已暂停实时转写，面试仍在计费", tone: "amber" },
            { tag: "recovering", status: 3, text: "正在恢复实时转写…", tone: "amber" },
            { tag: "none: the newest line", status: 0, text: "请讲讲项目", tone: "other" },
        ]
    }
    function test_phoneCaptionStatusTones(data: var): void {
        const s = open(390, 844)
        s.fixture.startSession()
        s.fixture.message("a", "", "", "请讲讲项目", "")
        const caption = find(s.screen, "phone-caption-line")
        tryCompare(caption, "text", "请讲讲项目")
        s.fixture.setTranscriptionStatus(data.status)
        tryCompare(caption, "text", data.text)
        compare(toneOf(caption.color), data.tone)
    }

    // While a start from the desktop top bar runs, "开始面试" shows the spinner and takes no press.
    function test_desktopStartBusyWhileStarting(): void {
        const s = open(1280, 720)
        s.fixture.holdStart()
        const start = find(s.screen, "desktop-start")
        const spinner = find(s.screen, "desktop-session-spinner")
        verify(start.enabled)
        verify(!spinner.visible)
        mouseClick(start)
        tryVerify(() => spinner.visible, 5000, "no spinner on the start button while the start runs")
        verify(!start.enabled, "the start button takes a second press while the start runs")
        s.fixture.releaseStart()
        tryVerify(() => !spinner.visible)
    }

    // The status pill of either top bar: "未开启" in grey before the session starts, "进行中" in
    // green once it runs.
    function test_statusPillBeforeAndDuringTheSession_data(): var {
        return [
            { tag: "desktop, not started", width: 1280, bar: "interview-expanded-view", live: false, label: "未开启", tone: "other" },
            { tag: "desktop, live", width: 1280, bar: "interview-expanded-view", live: true, label: "进行中", tone: "green" },
            { tag: "phone, not started", width: 390, bar: "phone-top-bar", live: false, label: "未开启", tone: "other" },
            { tag: "phone, live", width: 390, bar: "phone-top-bar", live: true, label: "进行中", tone: "green" },
            { tag: "English, not started", width: 1280, bar: "interview-expanded-view", live: false, label: "Not started", tone: "other",
              en: true },
            { tag: "English, live", width: 1280, bar: "interview-expanded-view", live: true, label: "Live", tone: "green", en: true },
        ]
    }
    function test_statusPillBeforeAndDuringTheSession(data: var): void {
        if (data.en) {
            display.apply("en", 1.0)
        }
        const s = open(data.width, data.width > 400 ? 720 : 844)
        if (data.live) {
            s.fixture.startSession()
        }
        const pill = find(find(s.screen, data.bar), "copilot-status-pill")
        const label = find(pill, "copilot-status-label")
        tryCompare(label, "text", data.label)
        verify(label.visible)
        compare(toneOf(label.color), data.tone)
        compare(find(pill, "copilot-status-clock").visible, data.live)
    }

    // "复制" on a line of the phone transcript, on the screen as its route opens it: the line
    // goes to the system clipboard and "复制成功" confirms it.
    function test_copyPutsTheLineOnTheSystemClipboard(): void {
        const session = createTemporaryObject(fixtureComponent, window)
        session.startSession()
        session.message("a", "", "", "请讲讲你的项目经历", "")
        const routes = routerComponent.createObject(window)
        testCase.routes = routes
        const main = mainComponent.createObject(window, { router: routes.router, notifications: routes.notifications,
                                                          width: 390, height: 844 })
        testCase.routeView = main
        const stack = findChild(main, "root-navigator")
        routes.signedIn = true
        routes.router.go("/copilot/interview/session", session.screenState.viewModel)
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "interview-screen" && !stack.busy)
        const screen = stack.currentItem
        clipboard.setText("之前复制的内容")

        mouseClick(find(screen, "phone-caption-tap"))
        const sheet = find(screen, "phone-transcript-sheet")
        tryVerify(() => sheet.opened)
        tryVerify(() => findChild(sheet.contentItem, "phone-transcript-row-0"))
        mouseClick(find(sheet.contentItem, "phone-transcript-row-0"), 80, 20)
        const copy = find(sheet.contentItem, "phone-transcript-copy")
        tryVerify(() => copy.visible)
        mouseClick(copy)
        compare(clipboard.text(), "请讲讲你的项目经历")
        // Toasts hang in the window's popup layer.
        tryVerify(() => visibleText(window.overlay, "复制成功"))

        sheet.close()
        tryVerify(() => !sheet.visible)
    }
}
}
