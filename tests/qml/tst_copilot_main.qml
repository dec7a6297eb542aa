pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home
import Velmotin.Shell
import Velmotin.Test

Item {
    id: window
    width: 1280
    height: 720

    Component { id: screenComponent; CopilotMainScreen { height: 720 } }
    Component { id: entryComponent; CopilotEntryFixture {} }
    Component {
        id: callerComponent
        // A screen that starts the written test, with the relay's collision dialog beside it.
        Item {
            id: caller
            property CopilotEntryActions actions
            anchors.fill: parent
            RelayCollisionOnDemand { owner: caller; guard: caller.actions.relayGuard }
        }
    }
    Component { id: routerComponent; RouterFixture {} }
    Component { id: notificationsComponent; NotificationFixture {} }
    Component { id: mainComponent; Main { anchors.fill: parent } }
    Component {
        id: dialogComponent
        AdaptiveAppDialog {
            title: "Dialog"
            Item { objectName: "dialog-body"; width: 10; height: 10 }
        }
    }
    Component { id: snackComponent; SnackMessage {} }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "CopilotMain"
        when: windowShown

        property var made: []

        function make(component, parent, properties) {
            const object = component.createObject(parent, properties || {})
            verify(object, "could not create " + component)
            made.push(object)
            return object
        }

        function cleanup() {
            while (made.length > 0)
                made.pop().destroy()
            wait(0)
        }

        // The screen beside the sidebar is 241 narrower than its window: the layout follows the
        // window.
        function test_layoutByWindowWidth_data() {
            return [
                { tag: "699", window: 699, screen: 699, bar: true, entry: "copilot-entry-compact" },
                { tag: "700", window: 700, screen: 459, bar: false, entry: "copilot-entry-compact" },
                { tag: "979", window: 979, screen: 738, bar: false, entry: "copilot-entry-compact" },
                { tag: "980", window: 980, screen: 739, bar: false, entry: "copilot-entry-expanded" },
                { tag: "1280", window: 1280, screen: 1039, bar: false, entry: "copilot-entry-expanded" }
            ]
        }
        function test_layoutByWindowWidth(data) {
            const screen = createTemporaryObject(screenComponent, window, { width: data.screen, windowWidth: data.window })
            compare(findChild(screen, "copilot-app-bar").visible, data.bar)
            verify(findChild(screen, data.entry) !== null)
            compare(findChild(screen, "copilot-header").visible, data.entry === "copilot-entry-expanded")
            compare(findChild(screen, "copilot-download-panel").visible, false)
        }

        function test_downloadPanelOpensTheDownloadPage_data() {
            return [
                { tag: "compact", window: 390, card: true, divider: false },
                { tag: "expanded", window: 1280, card: false, divider: true }
            ]
        }
        function test_downloadPanelOpensTheDownloadPage(data) {
            const entry = make(entryComponent, window)
            const screen = createTemporaryObject(screenComponent, window,
                                                 { width: data.window, windowWidth: data.window,
                                                   actions: entry.actions, showDownloadPanel: true })
            const panel = findChild(screen, "copilot-download-panel")
            compare(panel.visible, true)
            compare(panel.card, data.card)
            compare(findChild(screen, "copilot-download-divider").visible, data.divider)
            waitForRendering(screen)
            verify(entry.downloadUrl.endsWith("/download"))
            mouseClick(findChild(panel, "copilot-download-mac"))
            compare(entry.opened, [entry.downloadUrl])
            mouseClick(findChild(panel, "copilot-download-windows"))
            compare(entry.opened, [entry.downloadUrl, entry.downloadUrl])
            compare(entry.pushed, [])
            compare(entry.wentTo, [])
        }

        function test_cardStartsTheInterviewAtHome() {
            const entry = make(entryComponent, window)
            const screen = createTemporaryObject(screenComponent, window, { width: 390, windowWidth: 390, actions: entry.actions })
            waitForRendering(screen)
            mouseClick(findChild(screen, "copilot-entry-compact"))
            compare(entry.wentTo, ["/"])
        }

        // answer: "none" (nothing is asked), "cancel", "stop", or "close" (the caller goes while
        // the question is open).
        function test_startWrittenTest_data() {
            return [
                { tag: "no relay controller", registered: false, relaying: false, answer: "none", pushed: true, stops: 0 },
                { tag: "relay not running", registered: true, relaying: false, answer: "none", pushed: true, stops: 0 },
                { tag: "declined", registered: true, relaying: true, answer: "cancel", pushed: false, stops: 0 },
                { tag: "dismissed by the close button", registered: true, relaying: true, answer: "dialog-close", pushed: false, stops: 0 },
                { tag: "accepted", registered: true, relaying: true, answer: "stop", pushed: true, stops: 1 },
                { tag: "screen closed while asking", registered: true, relaying: true, answer: "close", pushed: false, stops: 0 }
            ]
        }
        function test_startWrittenTest(data) {
            const entry = make(entryComponent, window)
            entry.setRelay(data.registered, data.relaying, false)
            const caller = make(callerComponent, window, { actions: entry.actions })
            const settled = make(spyComponent, window, { target: entry.actions, signalName: "writtenTestSettled" })
            entry.actions.startWrittenTest(caller)
            let dialog = null
            if (data.answer !== "none") {
                // Made at the first question.
                tryVerify(() => (dialog = findChild(caller, "home-relay-collision-dialog")) !== null)
                tryCompare(dialog, "opened", true)
                // Its footer is laid out with the next frame.
                waitForRendering(dialog.contentItem)
                compare(findChild(dialog, "relay-message").text,
                        "笔试截图转发和面试转发不能同时进行。继续会先停止首页的面试转发。")
                compare(entry.pushed, [])
                if (data.answer === "close") {
                    made.splice(made.indexOf(caller), 1)
                    caller.destroy()
                } else {
                    const button = findChild(dialog, data.answer === "stop" ? "relay-stop"
                                                     : data.answer === "cancel" ? "relay-cancel" : "dialog-close")
                    mouseClick(button)
                }
            } else {
                compare(findChild(caller, "home-relay-collision-dialog"), null)
            }
            settled.wait(2000)
            compare(settled.signalArguments[0][0], data.pushed)
            compare(entry.pushed, data.pushed ? ["/copilot/pc-relay|writtenTest"] : [])
            compare(entry.relayStops, data.stops)
        }

        // The dialog made at the first question opens itself, once, at the next one.
        function test_theSecondQuestionReusesTheDialog() {
            const entry = make(entryComponent, window)
            entry.setRelay(true, true, false)
            const caller = make(callerComponent, window, { actions: entry.actions })
            const settled = make(spyComponent, window, { target: entry.actions, signalName: "writtenTestSettled" })
            let dialog = null
            entry.actions.startWrittenTest(caller)
            tryVerify(() => (dialog = findChild(caller, "home-relay-collision-dialog")) !== null)
            tryCompare(dialog, "opened", true)
            waitForRendering(dialog.contentItem)
            mouseClick(findChild(dialog, "relay-cancel"))
            settled.wait(2000)

            entry.actions.startWrittenTest(caller)
            tryCompare(dialog, "opened", true)
            waitForRendering(dialog.contentItem)
            compare(dialog.answeredYes, false)
            mouseClick(findChild(dialog, "relay-stop"))
            settled.wait(2000)
            compare(settled.signalArguments[1][0], true)
            compare(entry.relayStops, 1)
        }

        function signedInAt(location) {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window, { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.signedIn = true
            fixture.router.go(location)
            tryVerify(function() { return fixture.router.location === location })
            tryVerify(function() { return stack.currentItem !== null && !stack.busy })
            return { fixture: fixture, main: main, stack: stack }
        }

        function shellTop(app) {
            const shellStack = findChild(app.stack.currentItem, "shell-navigator")
            return shellStack && shellStack.currentItem ? shellStack.currentItem.objectName : ""
        }

        // Started from a dialog that sits above a page pushed over the copilot tab: the dialog and
        // the page close, and Home shows.
        function test_startInterviewFromADialogAbovePushedPage() {
            const app = signedInAt("/copilot")
            tryVerify(function() { return shellTop(app) === "copilot-main-screen" })
            const copilot = findChild(app.stack.currentItem, "copilot-main-screen")
            app.fixture.router.push("/settings/font-size")
            tryCompare(app.stack, "depth", 2)
            tryCompare(app.stack, "busy", false)
            // A dialog of the window (not of a page, so no page takes it along) and a snack bar.
            const dialog = make(dialogComponent, app.main)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const snack = make(snackComponent, app.main)
            snack.show("已保存", false)
            tryCompare(snack, "opened", true)

            copilot.actions.startInterviewFrom(findChild(dialog, "dialog-body"))
            tryCompare(dialog, "visible", false)
            compare(dialog.opened, false)
            // The snack bar goes by itself.
            compare(snack.opened, true)
            tryCompare(app.fixture.router, "location", "/")
            tryCompare(app.stack, "depth", 1)
            tryVerify(function() { return shellTop(app) === "home-screen" })
        }

        function test_sidebarWrittenTestOpensTheRelayPage() {
            const app = signedInAt("/")
            tryVerify(function() { return shellTop(app) === "home-screen" })
            const entry = findChild(app.stack.currentItem, "sidebar-entry-writtenTest")
            verify(entry.visible)
            waitForRendering(app.stack.currentItem)
            mouseClick(entry)
            tryCompare(app.fixture.router, "location", "/copilot/pc-relay")
            tryCompare(app.stack, "depth", 2)
        }

        function test_unavailableScreenLeadsHome_data() {
            return [ { tag: "back arrow", control: "app-bar-back" }, { tag: "home button", control: "copilot-unavailable-home" } ]
        }
        function test_unavailableScreenLeadsHome(data) {
            const app = signedInAt("/copilot/written-test/settings")
            tryCompare(app.stack.currentItem, "objectName", "copilot-unavailable-screen")
            waitForRendering(app.stack.currentItem)
            mouseClick(findChild(app.stack.currentItem, data.control))
            tryCompare(app.fixture.router, "location", "/")
        }
    }
}
