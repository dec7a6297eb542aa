pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Test

// The two frames every dialog and settings sheet of the application is drawn in: where they sit
// in windows of each layout, and their close buttons.
Item {
    id: window
    width: 1280
    height: 844

    // A window of the size a test wants, at the top left of the test's own.
    Component {
        id: hostComponent
        Item {}
    }
    Component {
        id: dialogComponent
        AdaptiveAppDialog {
            title: "删除简历"
            Text { text: "确定要删除这份简历吗？" }
        }
    }
    Component {
        id: sheetComponent
        ConstrainedSettingsSheet {
            title: "本场设置"
            Text { text: "回答语言" }
        }
    }
    DisplayControl {
        id: display
    }

    TestCase {
        name: "DialogFrames"
        when: windowShown

        function init() {
            display.apply("zh", 1.0)
        }
        function cleanup() {
            display.apply("zh", 1.0)
        }

        // The frame `kind` ("dialog" or "sheet") open in a window of `width` × `height`.
        function openFrame(kind, width, height) {
            const host = createTemporaryObject(hostComponent, window, { width: width, height: height })
            const frame = createTemporaryObject(kind === "dialog" ? dialogComponent : sheetComponent, host, { parent: host })
            frame.open()
            tryCompare(frame, "opened", true)
            return frame
        }

        // The close button of every dialog and of the settings sheet carries the localized close
        // label as its tooltip (shown when the pointer rests on it) and as its name.
        function test_closeButtonTooltip_data() {
            return [
                { tag: "dialog zh", kind: "dialog", button: "dialog-close", language: "zh", label: "关闭" },
                { tag: "dialog en", kind: "dialog", button: "dialog-close", language: "en", label: "Close" },
                { tag: "sheet zh", kind: "sheet", button: "sheet-close", language: "zh", label: "关闭" },
                { tag: "sheet en", kind: "sheet", button: "sheet-close", language: "en", label: "Close" }
            ]
        }
        function test_closeButtonTooltip(data) {
            display.apply(data.language, 1.0)
            const frame = openFrame(data.kind, 1280, 720)
            const close = findChild(frame.contentItem, data.button)
            verify(close, "no close button")
            verify(close.visible)
            compare(close.toolTip, data.label)
            compare(close.Accessible.name, data.label)

            let tip = null
            for (let i = 0; i < close.data.length; ++i) {
                if (close.data[i].text !== undefined && close.data[i].delay !== undefined)
                    tip = close.data[i]
            }
            verify(tip, "no tooltip")
            mouseMove(close, close.width / 2, close.height / 2)
            tryCompare(tip, "visible", true)
            compare(tip.text, data.label)
            mouseMove(window, 1, 1)
            tryCompare(tip, "visible", false)
        }

        // The settings sheet: a panel from the bottom edge, the full width, with a handle on
        // compact and medium windows; on expanded ones a floating panel at most 640 wide, centred
        // in the window, without the handle.
        function test_settingsSheetPlacement_data() {
            return [
                { tag: "compact 390x844", width: 390, height: 844, sheetWidth: 390, x: 0, centred: false, handle: true },
                { tag: "medium 800x720", width: 800, height: 720, sheetWidth: 800, x: 0, centred: false, handle: true },
                { tag: "expanded 980x720", width: 980, height: 720, sheetWidth: 640, x: 170, centred: true, handle: false },
                { tag: "expanded 1280x720", width: 1280, height: 720, sheetWidth: 640, x: 320, centred: true, handle: false }
            ]
        }
        function test_settingsSheetPlacement(data) {
            const sheet = openFrame("sheet", data.width, data.height)
            compare(sheet.width, data.sheetWidth)
            compare(sheet.x, data.x)
            verify(sheet.height < data.height - 48, "the sheet fills the window: " + sheet.height)
            if (data.centred)
                fuzzyCompare(sheet.y, (data.height - sheet.height) / 2, 0.5)
            else
                fuzzyCompare(sheet.y + sheet.height, data.height, 0.5)
            compare(findChild(sheet.contentItem, "sheet-handle").visible, data.handle)
        }
    }
}
