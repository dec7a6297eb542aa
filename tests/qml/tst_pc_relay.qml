pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Home
import Velmotin.PcRelay
import Velmotin.Test

// The relay page and Home's relay card over a relay view model with scripted networks, the real
// relay server on loopback (each case on its own 127.0.0.N) and a fake clock.
Item {
    id: window
    width: 1280
    height: 900

    Component { id: fixtureComponent; PcRelayFixture {} }
    Component { id: pageComponent; PcRelayScreen { width: 1280; height: 900 } }
    Component { id: cardComponent; HomeRelayCardSection { width: 520 } }

    TestCase {
        name: "PcRelay"
        when: windowShown

        // The views go before their fixtures (which own what the views show).
        property var views: []

        function initTestCase() {
            AppTheme.reducedMotion = true
        }

        function cleanup() {
            for (const view of views) {
                if (view && typeof view.destroy === "function")
                    view.destroy()
            }
            views = []
            wait(0)
        }

        function page(writtenTest: bool, names: var, addresses: var): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            fixture.build(writtenTest, names, addresses, false, true)
            const screen = createTemporaryObject(pageComponent, window, { screenState: fixture.screenState, router: fixture.router })
            views.push(screen)
            tryCompare(fixture.viewModel, "candidatesLoaded", true)
            return [fixture, screen]
        }

        // The item named `name` in the page's shown layout (both layouts exist; one is hidden).
        function shown(screen: var, name: string): var {
            const expanded = findChild(screen, "pc-relay-expanded")
            return findChild(expanded.visible ? expanded : findChild(screen, "pc-relay-compact"), name)
        }

        function card(names: var, addresses: var): var {
            const fixture = createTemporaryObject(fixtureComponent, window)
            fixture.build(false, names, addresses, true, false)
            const view = createTemporaryObject(cardComponent, window, { card: fixture.card })
            views.push(view)
            tryCompare(fixture.viewModel, "candidatesLoaded", true)
            return [fixture, view]
        }

        // The shown item named `name` (both of the page's layouts exist; one is hidden), or null.
        function visibleChild(root: var, name: string): var {
            if (root.objectName === name && root.visible)
                return root
            const kids = root.children !== undefined ? root.children : []
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i].visible === false)
                    continue
                const found = visibleChild(kids[i], name)
                if (found !== null)
                    return found
            }
            return null
        }

        function test_interviewPageShowsTheAddressAndThePhone() {
            const [fixture, screen] = page(false, ["Wi-Fi"], ["127.0.0.91"])
            const badge = shown(screen, "pc-relay-status-badge")
            compare(badge.label, "未启动")
            const start = shown(screen, "pc-relay-start")
            verify(start.enabled)
            mouseClick(start)
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            compare(badge.label, "等待手机连接")
            const address = shown(screen, "pc-relay-address")
            compare(address.text, fixture.viewModel.address)
            verify(address.text.startsWith("127.0.0.91:"))
            // Large on the wide page; the user can select it, not change it.
            compare(address.font.pixelSize, 30)
            mouseDrag(address, 2, address.height / 2, address.width - 4, 0)
            verify(address.selectedText !== "")
            address.forceActiveFocus()
            keyClick(Qt.Key_5)
            compare(address.text, fixture.viewModel.address)
            verify(visibleChild(screen, "pc-relay-qr") !== null)
            compare(shown(screen, "pc-relay-qr").Accessible.name, "连接二维码")

            mouseClick(shown(screen, "pc-relay-copy-address"))
            compare(fixture.clipboardText(), fixture.viewModel.address)

            verify(fixture.connectPhone(92))
            tryCompare(badge, "label", "手机已连接 · 127.0.0.92")
            // The address stays for an interview relay.
            verify(visibleChild(screen, "pc-relay-qr") !== null)

            const stop = shown(screen, "pc-relay-stop")
            mouseClick(stop)
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Idle)
            compare(badge.label, "未启动")
        }

        function test_writtenTestPairingCountsDownAndExpires() {
            const [fixture, screen] = page(true, ["Wi-Fi"], ["127.0.0.93"])
            verify(visibleChild(screen, "pc-relay-secure-pairing-placeholder") !== null)
            mouseClick(shown(screen, "pc-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            const countdown = shown(screen, "pc-relay-pairing-countdown")
            tryCompare(countdown, "label", "二维码有效时间 05:00")
            const qr = shown(screen, "pc-relay-secure-pairing-qr")
            verify(qr.visible)
            compare(qr.Accessible.name, "砺言笔试配对二维码")
            const firstPairing = fixture.viewModel.pairingAddress

            // The fallback shows the redacted endpoint only; "复制" copies the whole URI.
            verify(visibleChild(screen, "pc-relay-pairing-fallback") === null)
            mouseClick(shown(screen, "pc-relay-toggle-pairing-fallback"))
            const redacted = shown(screen, "pc-relay-redacted-endpoint")
            verify(redacted.visible)
            compare(redacted.text, "ws://127.0.0.93:" + fixture.viewModel.address.split(":")[1] + "/…")
            verify(redacted.text.indexOf("token") < 0)
            mouseClick(shown(screen, "pc-relay-copy-pairing"))
            compare(fixture.clipboardText(), firstPairing)

            // Beside the texts from a 1200-wide window on, above them below.
            const panel = shown(screen, "pc-relay-secure-pairing-panel")
            const texts = shown(screen, "pc-relay-secure-pairing-texts")
            panel.windowWidth = 1199
            tryVerify(() => texts.y >= qr.y + qr.height && texts.x === qr.x)
            panel.windowWidth = 1200
            tryVerify(() => texts.x >= qr.x + qr.width && texts.y === qr.y)

            // The copy-address box, still open, closes with the code's expiry.
            verify(fixture.screenState.fallbackOpen)
            fixture.advance(299000)
            compare(countdown.label, "二维码有效时间 00:01")
            verify(fixture.screenState.fallbackOpen)
            fixture.advance(1000)
            const expired = shown(screen, "pc-relay-secure-pairing-expired")
            tryVerify(() => expired.visible)
            verify(!fixture.screenState.fallbackOpen)
            verify(!shown(screen, "pc-relay-pairing-fallback").visible)
            verify(!qr.visible || !shown(screen, "pc-relay-secure-pairing-panel").visible || !countdown.visible)
            verify(!fixture.screenState.countdownRunning)

            mouseClick(findChild(expired, "pc-relay-refresh-pairing"))
            tryVerify(() => fixture.viewModel.pairingAddress !== "" && fixture.viewModel.pairingAddress !== firstPairing)
            tryCompare(countdown, "label", "二维码有效时间 05:00")
            verify(!expired.visible)
            // A new pairing starts with the fallback closed.
            verify(!shown(screen, "pc-relay-pairing-fallback").visible)
        }

        function test_writtenTestHidesThePairingWhileAPhoneIsConnected() {
            const [fixture, screen] = page(true, ["Wi-Fi"], ["127.0.0.94"])
            mouseClick(shown(screen, "pc-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            verify(fixture.connectPhone(95))
            const hidden = shown(screen, "pc-relay-secure-pairing-hidden")
            tryVerify(() => hidden.visible)
            verify(!shown(screen, "pc-relay-secure-pairing-panel").visible)
            compare(shown(screen, "pc-relay-status-badge").label, "手机已连接")

            fixture.dropPhone()
            const refresh = shown(screen, "pc-relay-secure-pairing-refresh-required")
            tryVerify(() => refresh.visible)
            compare(shown(screen, "pc-relay-status-badge").label, "需要重新配对")
            verify(!shown(screen, "pc-relay-secure-pairing-panel").visible)
        }

        // Below 980 wide the page is one column under an app bar; its badge and button follow the
        // relay through a failed start, a retry, a held start and a held stop.
        function test_compactPageThroughFailureRetryStartAndStop() {
            const fixture = createTemporaryObject(fixtureComponent, window)
            fixture.build(false, ["Wi-Fi"], ["127.0.0.108"], false, true)
            const screen = createTemporaryObject(pageComponent, window,
                                                 { screenState: fixture.screenState, router: fixture.router, width: 979 })
            views.push(screen)
            tryCompare(fixture.viewModel, "candidatesLoaded", true)
            const compact = findChild(screen, "pc-relay-compact")
            verify(compact.visible)
            verify(!findChild(screen, "pc-relay-expanded").visible)
            verify(visibleChild(screen, "app-bar-back") !== null)
            verify(visibleChild(screen, "pc-relay-back") === null)
            const badge = findChild(compact, "pc-relay-status-badge")
            compare(badge.label, "未启动")
            compare(findChild(compact, "pc-relay-start").label, "启动服务")

            fixture.failBind(10048)
            mouseClick(findChild(compact, "pc-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Failed)
            compare(badge.label, "启动失败")
            compare(badge.tone, AppBadge.Tone.Danger)
            const error = findChild(compact, "pc-relay-error")
            tryVerify(() => error.visible)
            compare(error.text, "无法在 127.0.0.108 上启动转发服务（系统错误 10048）。请刷新网络接口或选择其他网卡后重试。")
            const retry = findChild(compact, "pc-relay-start")
            compare(retry.label, "重试启动")
            verify(retry.enabled)

            fixture.failBind(0)
            fixture.holdStartAndStop()
            mouseClick(retry)
            tryCompare(badge, "label", "正在启动")
            compare(badge.tone, AppBadge.Tone.Neutral)
            verify(findChild(compact, "pc-relay-start").loading)
            verify(!error.visible)
            fixture.releaseStart()
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            compare(badge.label, "等待手机连接")
            compare(findChild(compact, "pc-relay-address").font.pixelSize, 18)

            mouseClick(findChild(compact, "pc-relay-stop"))
            tryCompare(badge, "label", "正在停止")
            compare(badge.tone, AppBadge.Tone.Neutral)
            fixture.releaseStop()
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Idle)
            compare(badge.label, "未启动")
            compare(findChild(compact, "pc-relay-start").label, "启动服务")

            // From 980 wide the two-column page with its own back button.
            screen.width = 980
            verify(!compact.visible)
            verify(findChild(screen, "pc-relay-expanded").visible)
            verify(visibleChild(screen, "app-bar-back") === null)
            verify(visibleChild(screen, "pc-relay-back") !== null)
        }

        function test_networkSection() {
            {
                const [fixture, screen] = page(false, [], [])
                const error = shown(screen, "pc-relay-network-error")
                verify(error.visible)
                compare(error.text, "未找到可用的 IPv4 地址，请连接 Wi-Fi 或有线网络后刷新。")
                verify(!shown(screen, "pc-relay-start").enabled)
            }
            {
                const [fixture, screen] = page(false, ["Wi-Fi", "Ethernet"], ["127.0.0.96", "127.0.0.97"])
                const chooser = shown(screen, "pc-relay-network-chooser")
                verify(chooser.visible)
                compare(chooser.Accessible.name, "选择电脑网络接口")
                compare(shown(screen, "pc-relay-network-hint").text, "请选择手机所在的可信网络；VPN 或虚拟网卡仅在手机也能访问时使用。")
                verify(!shown(screen, "pc-relay-start").enabled)
                chooser.chosen(1)
                compare(fixture.viewModel.selectedIndex, 1)
                verify(shown(screen, "pc-relay-start").enabled)
            }
            {
                const [fixture, screen] = page(false, ["Wi-Fi"], ["127.0.0.98"])
                verify(!shown(screen, "pc-relay-network-chooser").visible)
                compare(shown(screen, "pc-relay-network-value").text, "127.0.0.98 · Wi-Fi")
            }
        }

        function test_leavingThePageStopsTheRelay() {
            const [fixture, screen] = page(false, ["Wi-Fi"], ["127.0.0.99"])
            mouseClick(shown(screen, "pc-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            verify(fixture.serverBound())
            screen.destroy()
            wait(0)
            fixture.leavePage()
            tryVerify(() => !fixture.serverBound())
            tryVerify(() => fixture.captureStops() === 1)
        }

        function test_cardStartsShowsThePhoneAndStops() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.101"])
            verify(visibleChild(view, "home-relay-ready") !== null)
            compare(findChild(view, "home-relay-network-value").text, "Wi-Fi · 127.0.0.101")
            compare(findChild(view, "home-relay-network-hint").text, "手机要连同一个 Wi-Fi")
            verify(!findChild(view, "home-relay-choose-network").visible)
            const start = findChild(view, "home-relay-start")
            verify(start.enabled)
            mouseClick(start)
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            compare(fixture.gateRuns, 1)
            const address = fixture.viewModel.address
            tryVerify(() => visibleChild(view, "home-relay-running") !== null)
            const qr = findChild(view, "home-relay-qr:" + address)
            verify(qr !== null && qr.visible)
            compare(qr.Accessible.name, "连接二维码")
            compare(findChild(view, "home-relay-address").text, address)
            compare(findChild(view, "home-relay-connection-text").text, "等待手机连接")

            verify(fixture.connectPhone(102))
            tryCompare(findChild(view, "home-relay-connection-text"), "text", "手机已连接 · 127.0.0.102")

            mouseClick(findChild(view, "home-relay-stop"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Idle)
            tryVerify(() => visibleChild(view, "home-relay-ready") !== null)
        }

        function test_cardGateThatSaysNoStartsNothing() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.103"])
            fixture.gateAnswer = false
            mouseClick(findChild(view, "home-relay-start"))
            tryCompare(fixture.card, "starting", false)
            compare(fixture.gateRuns, 1)
            compare(fixture.viewModel.state, PcRelayViewModel.Idle)
        }

        function test_cardMetersHearAndGreyWithin400Ms() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.104"])
            mouseClick(findChild(view, "home-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            const meter = findChild(view, "home-relay-level-microphone-meter")
            const row = findChild(view, "home-relay-level-microphone")
            compare(meter.Accessible.name, "麦克风音量")
            const paintsBefore = meter.paintCount()
            fixture.emitLevel(1, 0.001, 0.02)
            fixture.advance(100)
            verify(meter.sampleSignal(23))
            fuzzyCompare(meter.sample(23), 0.2493, 0.0005)
            compare(meter.barRect(23).height, 6 + 12 * 0.25)
            tryVerify(() => meter.paintCount() > paintsBefore)
            tryCompare(fixture.viewModel, "microphoneHeard", true)
            verify(findChild(view, "home-relay-level-system").visible)

            // Silence: within 0.4 s the new samples are grey and 6 px.
            fixture.advance(300)
            verify(meter.sampleSignal(23))
            fixture.advance(200)
            verify(!meter.sampleSignal(23))
            compare(meter.barRect(23).height, 6)
            // The rest of the card follows the view model alone: levels do not notify it, and a
            // hundred of them, ten a second, change nothing on screen but the two meters.
            const spy = createTemporaryObject(spyComponent, window, { target: fixture.viewModel })
            fixture.emitLevel(1, 0.3, 0.5)
            fixture.advance(100)
            compare(spy.count, 0)
            const systemMeter = findChild(view, "home-relay-level-system-meter")
            // Both sources heard first: that each row turns "heard" once is a change of its own.
            fixture.emitLevel(2, 0.3, 0.5)
            fixture.advance(100)
            tryCompare(findChild(view, "home-relay-level-system"), "heard", true)
            const watcher = createTemporaryObject(watcherComponent, window)
            // The spinner beside "等待手机连接" turns with the time that passes while the levels
            // arrive, not with them.
            watcher.watch(view, [meter, systemMeter, findChild(view, "home-relay-waiting-spinner")])
            const meterPaints = meter.paintCount()
            for (let i = 0; i < 100; ++i) {
                fixture.emitLevel(1 + i % 2, 0.3, 0.5)
                fixture.advance(100)
            }
            tryVerify(() => meter.paintCount() > meterPaints)
            compare(watcher.changes, [])
        }

        function test_cardCopyStaysCopiedTwoSecondsAfterTheLastCopy() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.105"])
            mouseClick(findChild(view, "home-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            const copy = findChild(view, "home-relay-copy")
            compare(copy.text, "复制")
            mouseClick(copy)
            compare(copy.text, "已复制")
            compare(fixture.clipboardText(), fixture.viewModel.address)
            fixture.advance(1500)
            mouseClick(copy)
            fixture.advance(1999)
            compare(copy.text, "已复制")
            fixture.advance(1)
            compare(copy.text, "复制")
        }

        function test_cardWithThreeNetworksPreselectsWiFi() {
            const [fixture, view] = card(["Wi-Fi", "Ethernet", "vEthernet (Default Switch)"], ["192.168.1.20", "10.0.0.5", "172.20.0.1"])
            compare(findChild(view, "home-relay-network-value").text, "Wi-Fi · 192.168.1.20")
            compare(findChild(view, "home-relay-network-hint").text, "这台电脑连着 3 个网络，已选 Wi-Fi；手机要连同一个 Wi-Fi")
            const chooser = findChild(view, "home-relay-choose-network")
            verify(chooser.visible)
            compare(chooser.text, "选其他网络")
            mouseClick(chooser)
            const menu = findChild(view, "home-relay-network-menu")
            tryVerify(() => menu.opened)
            const ethernet = findChild(menu.contentItem, "home-relay-network-choice-1")
            ethernet.clicked()
            compare(findChild(view, "home-relay-network-value").text, "有线网络 · 10.0.0.5")
        }

        function test_cardLayoutSwitchesAt440() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.106"])
            mouseClick(findChild(view, "home-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Running)
            const qr = findChild(view, "home-relay-qr:" + fixture.viewModel.address)
            view.width = 439
            compare(view.compactLayout, true)
            compare(qr.width, 104 + 20)
            view.width = 440
            compare(view.compactLayout, false)
            compare(qr.width, 130 + 20)
        }

        function test_cardStartFailureShowsTheBindError() {
            const [fixture, view] = card(["Wi-Fi"], ["127.0.0.107"])
            fixture.failBind(10048)
            mouseClick(findChild(view, "home-relay-start"))
            tryCompare(fixture.viewModel, "state", PcRelayViewModel.Failed)
            const error = findChild(view, "home-relay-error")
            verify(error.visible)
            compare(error.text, "无法在 127.0.0.107 上启动转发服务（系统错误 10048）。请刷新网络接口或选择其他网卡后重试。")
        }
    }

    Component { id: spyComponent; SignalSpy { signalName: "changed" } }
    Component { id: watcherComponent; ItemChangeWatcher {} }
}
