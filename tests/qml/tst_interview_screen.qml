pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Copilot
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

    TestCase {
    id: testCase

    name: "InterviewScreen"
    when: windowShown

    function open(w: int, h: int): var {
        const fixture = createTemporaryObject(fixtureComponent, window)
        const screen = createTemporaryObject(screenComponent, window, { screenState: fixture.screenState, width: w, height: h })
        verify(screen)
        return { fixture: fixture, screen: screen }
    }

    function find(item: Item, name: string): var {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // The settings sheet's failures reach the app's notifications as error toasts.
    function test_settingsSheetToastsThroughTheNotifications(): void {
        const s = open(1280, 720)
        const sheet = find(s.screen, "in-session-settings")
        sheet.errorToast("提示词删除失败，请重试")
        compare(s.fixture.errorToasts(), ["提示词删除失败，请重试"])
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
        s.fixture.setTranscriptionStatus(4) // restored
        tryVerify(() => !notice.visible)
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
        questionSheet.chosen(0)
        tryVerify(() => !questionSheet.visible)
        compare(s.screen.screenState.currentIndex, 0)

        mouseClick(find(s.screen, "phone-caption-tap"))
        const transcriptSheet = find(s.screen, "phone-transcript-sheet")
        tryVerify(() => transcriptSheet.opened)
        compare(transcriptSheet.subtitle, "2 句")
        transcriptSheet.close()
        verify(find(s.screen, "phone-keyboard").visible)
    }
}
}
