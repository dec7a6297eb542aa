pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Velmotin.Core
import Velmotin.Home
import Velmotin.Test

// The desktop sound check's dialog over a copilot whose check runs on the scripted host capture:
// the cards and texts of each home mode, when it lets the interview start, and that it answers
// once however it is closed.
Item {
    id: window
    width: 1280
    height: 720

    Component { id: fixtureComponent; SoundCheckFixture {} }
    Component { id: dialogComponent; SoundCheckDialog {} }
    Component { id: spyComponent; SignalSpy { signalName: "outcome" } }

    TestCase {
        name: "SoundCheckDialog"
        when: windowShown

        // An open dialog over a started check; returns [fixture, dialog, spy on `outcome`].
        function openDialog(advanced: bool, forStart: bool): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            verify(fixture.build(advanced), "the check did not start")
            const dialog = createTemporaryObject(dialogComponent, window,
                                                 { copilot: fixture.viewModel, advanced: advanced, forStart: forStart })
            const spy = createTemporaryObject(spyComponent, window, { target: dialog })
            dialog.open()
            tryCompare(dialog, "opened", true)
            return [fixture, dialog, spy]
        }
        function item(dialog: var, name: string): var {
            const found = findChild(dialog.contentItem, name)
            verify(found !== null, "no item " + name)
            return found
        }
        function test_cardsAndTextsFollowTheMode_data() {
            return [
                { tag: "advanced", advanced: true,
                  subtitle: "第一次用高级模式，先确认两路声音都能听到。",
                  cards: [["sound-check-system", "电脑声音（面试官）", "在会议软件里让对方说句话，或随便放一段视频"],
                          ["sound-check-microphone", "麦克风（你）", "对着麦克风说一句话"]],
                  note: "建议戴耳机，免得电脑声音被麦克风再收一遍产生回音。以后不再弹出；想再测，在「调整」里点检查声音。" },
                { tag: "automatic", advanced: false,
                  subtitle: "第一次用自动模式，先确认这台电脑能听清面试官。",
                  cards: [["sound-check-microphone", "麦克风", "让对方说句话，或在面试那台设备上随便放一段视频"]],
                  note: "面试那台设备要外放，别戴耳机。以后不再弹出；想再测，在「调整」里点检查声音。" }
            ]
        }
        function test_cardsAndTextsFollowTheMode(data) {
            const [fixture, dialog, spy] = openDialog(data.advanced, true)
            compare(dialog.title, "先试一下声音")
            compare(dialog.width, 640)
            compare(item(dialog, "checks-dialog-subtitle").text, data.subtitle)
            compare(item(dialog, "sound-check-note").text, data.note)
            verify(!item(dialog, "sound-check-error").visible)
            compare(item(dialog, "sound-check-system").visible, data.advanced)
            for (const [name, title, hint] of data.cards) {
                const card = item(dialog, name)
                verify(card.visible, name)
                compare(findChild(card, "sound-source-title").text, title)
                compare(findChild(card, "sound-source-hint").text, hint)
                compare(findChild(card, "sound-source-status").text, "等待声音")
                verify(findChild(card, "sound-source-waiting").visible)
                verify(!findChild(card, "sound-source-heard").visible)
                const meter = findChild(card, "sound-source-meter")
                compare(meter.barCount, 24)
                compare(meter.height, 22)
                verify(!meter.centred)
            }
        }

        // "开始面试" waits until every source of the mode was heard, and stays enabled when the
        // sources fall silent again.
        function test_startWaitsForEverySource_data() {
            return [
                { tag: "advanced: microphone, then system", advanced: true, order: ["microphone", "system"] },
                { tag: "advanced: system, then microphone", advanced: true, order: ["system", "microphone"] },
                { tag: "automatic: microphone", advanced: false, order: ["microphone"] }
            ]
        }
        function test_startWaitsForEverySource(data) {
            const [fixture, dialog, spy] = openDialog(data.advanced, true)
            const start = item(dialog, "sound-check-start")
            verify(start.visible)
            verify(!start.enabled)
            verify(item(dialog, "sound-check-skip").visible)
            verify(!item(dialog, "sound-check-done").visible)
            for (let i = 0; i < data.order.length; ++i) {
                const source = data.order[i]
                fixture.level(source, 0.001, 0.005) // too quiet to count
                verify(!start.enabled)
                fixture.level(source, 0.05, 0.2)
                const card = item(dialog, "sound-check-" + source)
                compare(findChild(card, "sound-source-status").text, "已听到")
                verify(findChild(card, "sound-source-heard").visible)
                verify(!findChild(card, "sound-source-waiting").visible)
                compare(start.enabled, i === data.order.length - 1)
            }
            fixture.level("microphone", 0, 0)
            verify(start.enabled)

            mouseClick(start)
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], SoundCheckDialog.Outcome.Start)
        }

        // Each meter follows its own source's level.
        function test_metersFollowTheirSource() {
            const [fixture, dialog, spy] = openDialog(true, true)
            const system = findChild(item(dialog, "sound-check-system"), "sound-source-meter")
            const microphone = findChild(item(dialog, "sound-check-microphone"), "sound-source-meter")
            verify(!system.barActive(23))
            fixture.level("system", 0.05, 0.2)
            tryVerify(() => system.barActive(23), 1000)
            // rms 0.05 and peak 0.2: max(14 × 0.05, 4 × 0.2) = 0.8, to the power 0.55.
            fuzzyCompare(system.sample(23), 0.8845, 0.0005)
            verify(!microphone.barActive(23))
        }

        function test_skipAndDoneAnswerSkipped_data() {
            return [
                { tag: "skip during a start", forStart: true, button: "sound-check-skip" },
                { tag: "done from the settings", forStart: false, button: "sound-check-done" }
            ]
        }
        function test_skipAndDoneAnswerSkipped(data) {
            const [fixture, dialog, spy] = openDialog(true, data.forStart)
            compare(item(dialog, "sound-check-start").visible, data.forStart)
            compare(item(dialog, "sound-check-skip").visible, data.forStart)
            compare(item(dialog, "sound-check-done").visible, !data.forStart)
            mouseClick(item(dialog, data.button))
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], SoundCheckDialog.Outcome.Skipped)
        }

        // A failing capture shows the host's text in red; skipping still works.
        function test_captureFailureShowsTheErrorAndStillSkips() {
            const [fixture, dialog, spy] = openDialog(true, true)
            fixture.fail("系统声音采集失败")
            const error = item(dialog, "sound-check-error")
            verify(error.visible)
            compare(error.text, "系统声音采集失败")
            compare(error.color, AppTheme.error)
            verify(!item(dialog, "sound-check-start").enabled)
            mouseClick(item(dialog, "sound-check-skip"))
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], SoundCheckDialog.Outcome.Skipped)
        }

        // A tap outside does nothing; the close button and Escape answer `dismissed`, once per
        // opening.
        function test_closingAnswersDismissedOnce_data() {
            return [
                { tag: "close button", how: "button" },
                { tag: "escape", how: "escape" }
            ]
        }
        function test_closingAnswersDismissedOnce(data) {
            const [fixture, dialog, spy] = openDialog(false, true)
            mouseClick(window, 5, 5)
            verify(dialog.opened)
            compare(spy.count, 0)

            const close = item(dialog, "dialog-close")
            compare(close.toolTip, "关闭")
            for (let round = 1; round <= 2; ++round) {
                if (data.how === "button")
                    mouseClick(close)
                else
                    keyClick(Qt.Key_Escape)
                tryCompare(dialog, "visible", false)
                compare(spy.count, round)
                compare(spy.signalArguments[round - 1][0], SoundCheckDialog.Outcome.Dismissed)
                if (round === 1) {
                    dialog.open()
                    tryCompare(dialog, "opened", true)
                }
            }
        }
    }
}
