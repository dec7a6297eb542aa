pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Copilot

Item {
    id: window
    width: 600
    height: 600

    Component { id: panelComponent; AudioPreflightPanel { width: 520 } }
    Component { id: meterComponent; LevelMeter { width: 200 } }

    TestCase {
        name: "AudioPreflight"
        when: windowShown

        // Each source's row reads its own flags: the other source is given the opposite ones.
        function test_rowStatus_data() {
            const rows = [
                { tag: "not read", read: false, granted: true, present: true, checking: true, heard: true, chip: "未检测", hint: "到这里后手动开启检测。" },
                { tag: "granted idle", read: true, granted: true, present: true, checking: false, heard: false, chip: "未检测", hint: "到这里后手动开启检测。" },
                { tag: "waiting", read: true, granted: true, present: true, checking: true, heard: false, chip: "等待声音", waiting: true },
                { tag: "heard stays", read: true, granted: true, present: true, checking: false, heard: true, chip: "已检测到", detected: true },
                { tag: "heard while checking", read: true, granted: true, present: true, checking: true, heard: true, chip: "已检测到", detected: true },
                { tag: "no permission", read: true, granted: false, present: true, checking: true, heard: false, chip: "未授权", hint: "需要系统权限后才能检测。" },
                { tag: "no device", read: true, granted: false, present: false, checking: false, heard: false, chip: "无设备", hint: "未检测到设备，请连接后重新检测。" }
            ]
            const sources = [
                { source: "system", label: "系统声音", waitingHint: "播放电脑声音以完成检测。", detectedHint: "已在本轮检测中收到电脑声音。" },
                { source: "microphone", label: "麦克风", waitingHint: "对麦克风说一句话以完成检测。", detectedHint: "已在本轮检测中收到麦克风声音。" }
            ]
            let table = []
            for (const source of sources) {
                for (const row of rows) {
                    table.push({ tag: source.source + ", " + row.tag, source: source.source, label: source.label,
                                 read: row.read, granted: row.granted, present: row.present, checking: row.checking, heard: row.heard,
                                 chip: row.chip,
                                 hint: row.waiting ? source.waitingHint : row.detected ? source.detectedHint : row.hint })
                }
            }
            return table
        }
        function test_rowStatus(data) {
            const system = data.source === "system"
            const panel = createTemporaryObject(panelComponent, window, {
                permissionStatusRead: data.read, checking: data.checking,
                systemGranted: system ? data.granted : !data.granted,
                systemDevicePresent: system ? data.present : !data.present,
                systemHeard: system ? data.heard : !data.heard,
                microphoneGranted: system ? !data.granted : data.granted,
                microphonePresent: system ? !data.present : data.present,
                microphoneHeard: system ? !data.heard : data.heard })
            const row = findChild(panel, "audio-row-" + data.source)
            compare(row.label, data.label)
            compare(findChild(row, "audio-chip-text").text, data.chip)
            compare(findChild(row, "audio-hint").text, data.hint)
            compare(findChild(panel, "audio-action").visible, !data.checking)
            compare(findChild(panel, "audio-listening").visible, data.checking)
        }

        function test_buttonFollowsPermissions_data() {
            return [
                { tag: "missing", granted: false, label: "请求权限并检测", signalName: "requestPermissions" },
                { tag: "granted", granted: true, label: "检测音频", signalName: "startCheck" }
            ]
        }
        function test_buttonFollowsPermissions(data) {
            const panel = createTemporaryObject(panelComponent, window, { permissionsGranted: data.granted })
            const spy = createTemporaryObject(spyComponent, window, { target: panel, signalName: data.signalName })
            const button = findChild(panel, "audio-action")
            compare(button.label, data.label)
            button.clicked()
            compare(spy.count, 1)
            verify(!findChild(panel, "audio-error").visible)
        }

        function test_meterClampsAndKeepsMarkerOnTrack_data() {
            return [
                { tag: "over", level: 1.7, enabled: true, fill: 200, marker: 198 },
                { tag: "negative", level: -0.5, enabled: true, fill: 0, marker: 0 },
                { tag: "zero", level: 0, enabled: true, fill: 0, marker: 0 },
                { tag: "half", level: 0.5, enabled: true, fill: 100, marker: 99 },
                { tag: "disabled", level: 0.8, enabled: false, fill: 0, marker: 0 }
            ]
        }
        function test_meterClampsAndKeepsMarkerOnTrack(data) {
            const meter = createTemporaryObject(meterComponent, window, { enabled: data.enabled })
            meter.level = data.level
            tryCompare(findChild(meter, "meter-fill"), "width", data.fill)
            compare(findChild(meter, "meter-marker").x, data.marker)
        }

        function test_errorText_data() {
            return [
                { tag: "none", text: "", shown: false },
                { tag: "set", text: "无法启动音频采集", shown: true }
            ]
        }
        function test_errorText(data) {
            const panel = createTemporaryObject(panelComponent, window, { errorText: data.text, permissionStatusRead: true })
            const error = findChild(panel, "audio-error")
            compare(error.visible, data.shown)
            if (data.shown) {
                compare(error.text, data.text)
                verify(Qt.colorEqual(error.color, AppTheme.error))
                compare(error.font.pixelSize, 12)
            }
        }

        // Each change eases over 120 ms along (0.22, 1.0), (0.36, 1.0); the fill does not jump.
        function test_meterEasesEachChange() {
            const meter = createTemporaryObject(meterComponent, window, { enabled: true })
            const animation = meter.valueAnimation
            compare(animation.duration, 120)
            compare(animation.easing.type, Easing.Bezier)
            compare(animation.easing.bezierCurve, [0.22, 1.0, 0.36, 1.0, 1.0, 1.0])
            meter.level = 1
            verify(animation.running)
            verify(findChild(meter, "meter-fill").width < 200)
            tryCompare(findChild(meter, "meter-fill"), "width", 200)
            tryCompare(animation, "running", false)
        }

        Component { id: spyComponent; SignalSpy {} }
    }
}
