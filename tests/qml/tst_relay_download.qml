pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Home
import Velmotin.Shell
import Velmotin.Test

// Home's relay connect steps and the phone-app download popover: its login line, where it opens
// around its link, how it closes, and the side panel that switches to the steps while Home relays
// to the phone.
Item {
    id: window
    width: 1280
    height: 720

    Component {
        id: popoverComponent
        RelayAppDownloadPopover {}
    }
    Component {
        id: stepsComponent
        RelayConnectStepsPanel { width: 420 }
    }
    Component {
        id: routerComponent
        RouterFixture {}
    }
    Component {
        id: notificationsComponent
        NotificationFixture {}
    }
    Component {
        id: mainComponent
        Main { anchors.fill: parent }
    }

    TestCase {
        name: "RelayDownload"
        when: windowShown

        property var made: []

        function make(component, parent, properties) {
            const object = component.createObject(parent, properties || {})
            verify(object, "could not create " + component)
            made.push(object)
            return object
        }

        function cleanup() {
            const overlay = window.T.Overlay.overlay
            const open = findChild(overlay, "relay-app-download-popover")
            if (open)
                keyClick(Qt.Key_Escape)
            tryVerify(function() { return findChild(overlay, "relay-app-download-popover") === null })
            while (made.length > 0)
                made.pop().destroy()
            wait(0)
        }

        function popoverIn(overlay) {
            return findChild(overlay, "relay-app-download-popover")
        }

        function test_loginLine_data() {
            return [
                { tag: "no label", label: undefined, line: "" },
                { tag: "empty", label: "", line: "" },
                { tag: "only spaces", label: "   ", line: "" },
                { tag: "a phone", label: "138****8000", line: "装好后用 138****8000 登录，点数和简历通用。" },
                { tag: "a phone with spaces", label: "  138****8000 ", line: "装好后用 138****8000 登录，点数和简历通用。" }
            ]
        }

        function test_loginLine(data) {
            const popover = make(popoverComponent, window, data.label === undefined ? {} : { accountLabel: data.label })
            const line = findChild(popover, "relay-download-login-line")
            verify(line)
            // The line, and the divider above it, show only for a label with more than spaces.
            compare(line.parent.parent.visible, data.line !== "")
            if (data.line !== "")
                compare(line.text, data.line)
        }

        function test_codesAreNamedImagesOfTheirAddresses() {
            const popover = make(popoverComponent, window)
            const codes = [
                { address: RelayAppDownload.appStoreAddress, name: "iPhone 下载二维码" },
                { address: RelayAppDownload.androidAddress, name: "安卓 下载二维码" }
            ]
            verify(RelayAppDownload.androidAddress.endsWith("/api/app/update/download/android"))
            for (const code of codes) {
                const qr = findChild(popover, "relay-download-qr:" + code.address)
                verify(qr, code.address)
                compare(qr.Accessible.name, code.name)
                compare(qr.Accessible.role, Accessible.Graphic)
                compare(qr.width, 116)
                const matrix = findChild(qr, "relay-download-qr-code")
                compare(matrix.text, code.address)
                verify(matrix.moduleCount >= 21)
            }
            compare(popover.implicitWidth, 400)
        }

        // The link opens the popover 8 above it when there is room, else 8 below; a tap outside
        // closes it.
        function test_linkOpensThePopoverAroundIt_data() {
            return [
                { tag: "link low in the window: above", y: 600, above: true },
                { tag: "link near the top: below", y: 40, above: false }
            ]
        }

        function test_linkOpensThePopoverAroundIt(data) {
            const steps = make(stepsComponent, window, { x: 300, accountLabel: "138****8000" })
            const link = findChild(steps, "relay-app-download-link")
            verify(link)
            steps.y = data.y - link.y
            waitForRendering(steps)
            const overlay = window.T.Overlay.overlay
            mouseClick(link)
            tryVerify(function() { return popoverIn(overlay) !== null })
            const popover = popoverIn(overlay)
            compare(findChild(popover, "relay-download-login-line").text, "装好后用 138****8000 登录，点数和简历通用。")
            const linkRect = link.mapToItem(overlay, 0, 0, link.width, link.height)
            // Once the entry transition is over.
            tryVerify(function() {
                const r = popover.mapToItem(overlay, 0, 0, popover.width, popover.height)
                const placed = data.above ? Math.abs(r.y + r.height - (linkRect.y - 8)) < 0.5
                                          : Math.abs(r.y - (linkRect.y + linkRect.height + 8)) < 0.5
                return placed && Math.abs(r.width - 400) < 0.01
            }, 2000, "the popover lies 8 " + (data.above ? "above" : "below") + " the link")
            const r = popover.mapToItem(overlay, 0, 0, popover.width, popover.height)
            fuzzyCompare(r.x + r.width / 2, linkRect.x + linkRect.width / 2, 0.5)

            // No controls: a tap outside closes it.
            mouseClick(overlay, 20, 20)
            tryVerify(function() { return popoverIn(overlay) === null })
        }

        function test_showWithoutALaidOutLinkCentres() {
            const steps = make(stepsComponent, window)
            const link = findChild(steps, "relay-app-download-link")
            const unplaced = make(stepsComponent, window, { visible: false })
            const hidden = findChild(unplaced, "relay-app-download-link")
            hidden.width = 0
            const overlay = window.T.Overlay.overlay
            const popup = link.showRelayAppDownloadPopover(hidden, "")
            const closed = signalSpyComponent.createObject(window, { target: popup, signalName: "closed" })
            made.push(closed)
            tryVerify(function() { return popoverIn(overlay) !== null })
            const popover = popoverIn(overlay)
            tryVerify(function() {
                const r = popover.mapToItem(overlay, 0, 0, popover.width, popover.height)
                return Math.abs(r.x - (overlay.width - 400) / 2) < 0.5 && Math.abs(r.y - (overlay.height - r.height) / 2) < 0.5
            }, 2000, "centred")
            keyClick(Qt.Key_Escape)
            closed.wait(2000)
            compare(closed.count, 1)
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }

        // Home's side panel: the relay steps while a desktop relays in advanced mode to the phone,
        // the likely questions otherwise.
        function test_homeSidePanelFollowsModeAndSurface() {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window, { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.router.go("/login")
            fixture.signedIn = true
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === "shell" })
            const shellStack = findChild(stack.currentItem, "shell-navigator")
            tryVerify(function() { return shellStack.currentItem && shellStack.currentItem.objectName === "home-screen" })
            const home = shellStack.currentItem
            const controller = home.screenState.controller
            tryVerify(function() { return controller.restored })
            verify(controller.desktop)
            const steps = findChild(home, "relay-connect-steps")
            const questions = findChild(home, "likely-questions")
            verify(steps)
            const rows = [
                { mode: 0, surface: 1, relay: true },
                { mode: 0, surface: 0, relay: false },
                { mode: 1, surface: 1, relay: false },
                { mode: 0, surface: 1, relay: true }
            ]
            for (const row of rows) {
                controller.selectModeValue(row.mode)
                controller.selectAnswerSurfaceValue(row.surface)
                compare(steps.visible, row.relay, "mode " + row.mode + ", surface " + row.surface)
                if (home.screenState.likelyQuestions !== null)
                    compare(questions.visible, !row.relay)
            }
            compare(findChild(steps, "relay-app-download-link").accountLabel, home.screenState.maskedPhone)

            // Narrow, the steps do not show, and relaying hides the likely questions as well.
            const view = window.Window.window
            const wideWidth = view.width
            view.width = 600
            tryCompare(home, "expanded", false)
            compare(steps.visible, false)
            if (home.screenState.likelyQuestions !== null)
                compare(questions.visible, false)
            controller.selectAnswerSurfaceValue(0)
            compare(steps.visible, false)
            if (home.screenState.likelyQuestions !== null)
                compare(questions.visible, true)
            view.width = wideWidth
            tryCompare(home, "expanded", true)
            controller.selectAnswerSurfaceValue(1)
            compare(steps.visible, true)
        }
    }
}
