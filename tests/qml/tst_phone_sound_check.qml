pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Home
import Velmotin.Test

// The phone sound check's page over scripted microphone recorders: what the microphone card shows,
// which buttons lead on, and that the page leaves once however often it is asked to.
Item {
    id: window
    width: 390
    height: 844

    Component { id: fixtureComponent; PhoneSoundCheckFixture {} }
    Component { id: pageComponent; PhoneSoundCheckPage { width: 390; height: 844 } }
    Component { id: spyComponent; SignalSpy { signalName: "left" } }

    TestCase {
        name: "PhoneSoundCheckPage"
        when: windowShown

        // A page over a new state; returns [fixture, page, spy on `left`].
        function openPage(forStart: bool, failOpen: bool, holdStop: bool): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            fixture.build(forStart, failOpen, holdStop)
            const page = createTemporaryObject(pageComponent, window, { soundCheck: fixture.state })
            const spy = createTemporaryObject(spyComponent, window, { target: fixture.state })
            tryCompare(fixture.state.probe, failOpen ? "failed" : "running", true)
            return [fixture, page, spy]
        }

        function test_heardSoundLetsTheInterviewStart() {
            const [fixture, page, spy] = openPage(true, false, false)
            const start = findChild(page, "phone-sound-check-start")
            const status = findChild(page, "phone-sound-check-status")
            verify(start.visible)
            verify(!start.enabled)
            compare(status.text, "等待声音")
            verify(findChild(page, "phone-sound-check-skip").visible)
            verify(!findChild(page, "phone-sound-check-done").visible)
            verify(!findChild(page, "phone-sound-check-error").visible)

            fixture.speak(0.005) // too quiet to count
            verify(!start.enabled)
            fixture.speak(0.3)
            compare(status.text, "已听到")
            verify(start.enabled)
            fixture.speak(0) // silence afterwards keeps it heard
            verify(start.enabled)

            mouseClick(start)
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], PhoneSoundCheckState.Start)
            compare(fixture.count("stop"), 1)
        }

        function test_skipAndDoneLeaveAsSkipped_data() {
            return [
                { tag: "skip during a start", forStart: true, button: "phone-sound-check-skip" },
                { tag: "done from the settings", forStart: false, button: "phone-sound-check-done" }
            ]
        }
        function test_skipAndDoneLeaveAsSkipped(data) {
            const [fixture, page, spy] = openPage(data.forStart, false, false)
            verify(findChild(page, "phone-sound-check-start").visible === data.forStart)
            mouseClick(findChild(page, data.button))
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], PhoneSoundCheckState.Skipped)
        }

        // Close button and back key both fire while the probe is still stopping: one leave, one stop.
        function test_closeAndBackLeaveOnce_data() {
            return [
                { tag: "close, then back", first: "close", second: "back" },
                { tag: "back, then close", first: "back", second: "close" },
                { tag: "escape, then close", first: "escape", second: "close" }
            ]
        }
        function test_closeAndBackLeaveOnce(data) {
            const [fixture, page, spy] = openPage(true, false, true)
            const press = which => {
                if (which === "close")
                    mouseClick(findChild(page, "phone-sound-check-close"))
                else
                    keyClick(which === "back" ? Qt.Key_Back : Qt.Key_Escape)
            }
            press(data.first)
            press(data.second)
            verify(fixture.state.leaving)
            compare(spy.count, 0) // waits for the probe to stop
            fixture.release()
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], PhoneSoundCheckState.Dismissed)
            compare(fixture.count("stop"), 1)
            compare(fixture.count("close"), 1)
        }

        function test_aMicrophoneThatDoesNotOpenShowsTheRedLine() {
            const [fixture, page, spy] = openPage(true, true, false)
            const error = findChild(page, "phone-sound-check-error")
            verify(error.visible)
            compare(error.text, "麦克风没打开。请在系统设置里允许砺言使用麦克风。")
            verify(!findChild(page, "phone-sound-check-start").enabled)
            mouseClick(findChild(page, "phone-sound-check-skip"))
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], PhoneSoundCheckState.Skipped)
        }

        // The meter follows the probe: flat and grey at first, the spoken level about 110 ms later.
        function test_theMeterScrollsTheProbesLevel() {
            const [fixture, page, spy] = openPage(true, false, false)
            const meter = findChild(page, "phone-sound-check-meter")
            compare(meter.barCount, 28)
            compare(meter.height, 56)
            verify(meter.centred)
            verify(!meter.barActive(27))
            // A 440 Hz tone of amplitude 0.02: rms 0.01416, peak 0.01999; max(14 × rms, 4 × peak)
            // = 0.1982, to the power 0.55.
            fixture.speak(0.02)
            tryVerify(() => meter.barActive(27), 1000)
            fuzzyCompare(meter.sample(27), 0.4106, 0.0005)
        }
    }
}
