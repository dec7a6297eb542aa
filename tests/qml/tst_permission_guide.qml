pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Home
import Velmotin.Test

// The permission guide's dialog over a copilot whose permissions come from the scripted host
// capture: its cards per capture mode, "已打开" or "去打开", "继续" only once everything is granted,
// the re-checks that update it, and that a tap outside leaves it open.
Item {
    id: window
    width: 1280
    height: 720

    Component { id: fixtureComponent; PermissionGuideFixture {} }
    Component { id: dialogComponent; PermissionGuideDialog {} }
    Component { id: spyComponent; SignalSpy { signalName: "answered" } }

    TestCase {
        name: "PermissionGuideDialog"
        when: windowShown

        // An open dialog over a shown guide; returns [fixture, dialog, spy on the guide's answer].
        function openDialog(advanced: bool, macos: bool, screen: bool, microphone: bool, present: bool): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            fixture.build(advanced, macos, screen, microphone, present === undefined ? true : present)
            const dialog = createTemporaryObject(dialogComponent, window, { guide: fixture.guide })
            const spy = createTemporaryObject(spyComponent, window, { target: fixture.guide })
            dialog.open()
            tryCompare(dialog, "opened", true)
            return [fixture, dialog, spy]
        }
        function item(parentItem: var, name: string): var {
            const found = findChild(parentItem, name)
            verify(found !== null, "no item " + name)
            return found
        }
        function card(dialog: var, name: string): var {
            return item(dialog.contentItem, "permission-guide-" + name)
        }
        function checkCard(dialog: var, name: string, line: string, granted: bool) {
            const c = card(dialog, name)
            verify(c.visible, name)
            compare(item(c, "permission-card-line").text, line)
            compare(item(c, "permission-card-granted").visible, granted)
            compare(item(c, "permission-card-open").visible, !granted)
            if (!granted)
                compare(item(c, "permission-card-open").label, "去打开")
        }

        function test_cardsFollowTheModeAndPlatform_data() {
            return [
                { tag: "advanced on macOS", advanced: true, macos: true, present: true,
                  title: "开始前需要打开两个权限", screen: "macOS 要求打开它，才能收到电脑里面试官的声音",
                  microphone: "用来听你的回答",
                  note: "打开屏幕录制后，系统会提示重新打开砺言；重新打开后，首页的选择都还在，再点一次开始面试即可。" },
                { tag: "advanced on Windows", advanced: true, macos: false, present: true,
                  title: "开始前需要打开两个权限", screen: "用来收到电脑里面试官的声音",
                  microphone: "用来听你的回答", note: "" },
                { tag: "automatic", advanced: false, macos: true, present: true,
                  title: "开始前需要打开麦克风权限", screen: "", microphone: "用来听面试官和你的对话", note: "" },
                { tag: "automatic without a microphone", advanced: false, macos: false, present: false,
                  title: "开始前需要打开麦克风权限", screen: "", microphone: "没找到麦克风，插上耳机或外接麦克风后再试", note: "" }
            ]
        }
        function test_cardsFollowTheModeAndPlatform(data) {
            const [fixture, dialog, spy] = openDialog(data.advanced, data.macos, false, false, data.present)
            compare(dialog.title, data.title)
            compare(item(dialog.contentItem, "checks-dialog-subtitle").text, "只在这台电脑第一次开始时出现。")
            compare(dialog.width, 600)
            compare(findChild(dialog.contentItem, "dialog-close") === null || !findChild(dialog.contentItem, "dialog-close").visible, true)
            compare(card(dialog, "screen").visible, data.advanced)
            if (data.advanced) {
                compare(item(card(dialog, "screen"), "permission-card-title").text, "屏幕录制")
                checkCard(dialog, "screen", data.screen, false)
            }
            compare(item(card(dialog, "microphone"), "permission-card-title").text, "麦克风")
            checkCard(dialog, "microphone", data.microphone, false)
            const note = card(dialog, "note")
            compare(note.visible, data.note !== "")
            compare(note.text, data.note)
        }

        // "继续" waits for every permission of the mode; the guide's re-checks (every 1500 ms and on
        // coming back to the foreground) turn the cards to "已打开" by themselves.
        function test_continueWaitsForEveryPermission() {
            const [fixture, dialog, spy] = openDialog(true, true, false, false)
            const go = item(dialog.contentItem, "permission-guide-continue")
            verify(!go.enabled)

            fixture.report(false, true)
            fixture.advance(1499)
            checkCard(dialog, "microphone", "用来听你的回答", false)
            fixture.advance(1)
            tryVerify(() => item(card(dialog, "microphone"), "permission-card-granted").visible)
            verify(!go.enabled)
            verify(card(dialog, "note").visible)

            fixture.report(true, true)
            fixture.returnToForeground()
            tryVerify(() => item(card(dialog, "screen"), "permission-card-granted").visible)
            verify(!card(dialog, "note").visible)
            verify(go.enabled)
            mouseClick(go)
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], true)
            verify(!fixture.guide.shown)
        }

        // "去打开" asks the host, whose answer shows at once.
        function test_openAsksForThePermission() {
            const [fixture, dialog, spy] = openDialog(false, false, false, false)
            mouseClick(item(card(dialog, "microphone"), "permission-card-open"))
            tryVerify(() => item(card(dialog, "microphone"), "permission-card-granted").visible)
            verify(item(dialog.contentItem, "permission-guide-continue").enabled)
        }

        // A tap outside and Escape leave it open; "取消" answers false.
        function test_onlyTheButtonsCloseIt() {
            const [fixture, dialog, spy] = openDialog(true, false, false, false)
            mouseClick(window, 5, 5)
            keyClick(Qt.Key_Escape)
            verify(dialog.opened)
            compare(spy.count, 0)
            mouseClick(item(dialog.contentItem, "permission-guide-cancel"))
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], false)
        }
    }
}
