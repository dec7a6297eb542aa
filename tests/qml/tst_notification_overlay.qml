pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

Item {
    id: window
    width: 800
    height: 600

    Component {
        id: fixtureComponent
        NotificationFixture {}
    }
    DisplayControl { id: display }

    Component {
        id: overlayComponent
        NotificationOverlay { anchors.fill: parent }
    }

    TestCase {
        name: "NotificationOverlay"
        when: windowShown

        // Objects made by the test, destroyed newest first after each test so that no view
        // outlives the objects it is bound to.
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

        property NotificationFixture fixture
        property Item overlay

        function init() {
            fixture = make(fixtureComponent, window)
            overlay = make(overlayComponent, window, { manager: fixture.manager })
        }

        // The cards shown, in the layer that holds them over every page and dialog.
        function cards() {
            const layer = findChild(overlay, "top-notification-layer").contentItem
            const found = []
            for (let i = 0; i < layer.children.length; ++i) {
                if (layer.children[i].objectName === "top-notification-card")
                    found.push(layer.children[i])
            }
            return found
        }

        function test_oneTopCardAtATime() {
            fixture.showCard(5, "第一条", "标题一", "", false)
            compare(cards().length, 1)
            fixture.showCard(5, "第二条", "标题二", "", false)
            compare(cards().length, 2)
            verify(cards()[0].card.leaving)
            verify(!cards()[1].card.leaving)
            fixture.advance(120)
            tryVerify(function() { return cards().length === 1 })
            compare(findChild(cards()[0], "top-notification-title").text, "标题二")
        }

        function test_emptyMessageShowsTheTitleAlone() {
            fixture.showCard(5, "", "只有标题", "", false)
            verify(!findChild(cards()[0], "top-notification-message").visible)
        }

        function test_actionLabelOnlyWithATapAction() {
            fixture.showCard(5, "消息", "标题", "查看", false)
            const card = cards()[0]
            verify(!findChild(card, "top-notification-action").visible)
            mouseClick(card)
            verify(card.card.leaving)

            fixture.showCard(5, "消息", "标题", "查看", true)
            const withAction = cards()[cards().length - 1]
            verify(findChild(withAction, "top-notification-action").visible)
            mouseClick(withAction)
            compare(fixture.taps, 1)
            verify(!withAction.card.leaving)
        }

        function test_longMessageIsCutAtFourLinesWithAnAction() {
            const text = "很长的消息。".repeat(80)
            fixture.showCard(5, text, "标题", "查看", true)
            const message = findChild(cards()[0], "top-notification-message")
            compare(message.maximumLineCount, 4)
            verify(message.truncated)
        }

        // Each tone's disc and icon colours as drawn (0xAARRGGBB).
        function test_toneColoursAreDrawn_data() {
            return [
                { tag: "info", tone: 0, disc: "#FAEFEB", icon: "#B0512E" },
                { tag: "success", tone: 1, disc: "#E4F3EA", icon: "#0A6E3A" },
                { tag: "warning", tone: 2, disc: "#FEF1D6", icon: "#A0470A" },
                { tag: "error", tone: 3, disc: "#FEECEC", icon: "#B91C1C" },
            ]
        }
        function test_toneColoursAreDrawn(data) {
            fixture.showToneCard(data.tone, "标题")
            const card = cards()[0]
            verify(Qt.colorEqual(findChild(card, "top-notification-disc").color, data.disc),
                   "disc " + findChild(card, "top-notification-disc").color)
            verify(Qt.colorEqual(findChild(card, "top-notification-icon").color, data.icon),
                   "icon " + findChild(card, "top-notification-icon").color)
        }

        // The layers are open only while they show something.
        function test_layersOpenOnlyWhileShowing() {
            const toasts = findChild(overlay, "toast-layer")
            const cardLayer = findChild(overlay, "top-notification-layer")
            verify(!toasts.visible)
            verify(!cardLayer.visible)
            fixture.manager.showInfoToast("已保存")
            tryVerify(function() { return toasts.visible })
            fixture.showCard(1, "", "标题", "", false)
            tryVerify(function() { return cardLayer.visible })
            fixture.advance(3000)
            tryVerify(function() { return !toasts.visible })
            fixture.advance(120)
            tryVerify(function() { return !cardLayer.visible })
        }

        // To a screen reader the toasts' layer is a group named "提示：" with the messages it shows,
        // "；" between them, and with those still shown once one of them went.
        function test_toastLayerIsNamedByWhatItShows_data() {
            return [
                { tag: "zh", language: "zh", one: "提示：已保存", both: "提示：已保存；网络错误", left: "提示：网络错误" },
                { tag: "en", language: "en", one: "Notice: 已保存", both: "Notice: 已保存; 网络错误", left: "Notice: 网络错误" },
            ]
        }
        function test_toastLayerIsNamedByWhatItShows(data) {
            display.apply(data.language, 1.0)
            const layer = findChild(overlay, "toast-layer")
            fixture.manager.showInfoToast("已保存")
            tryVerify(function() { return layer.visible })
            const drawn = layer.contentItem.parent
            compare(layer.accessibleRole, Accessible.Grouping)
            tryCompare(drawn.Accessible, "name", data.one)
            fixture.advance(1000)
            fixture.manager.showErrorToast("网络错误")
            tryCompare(drawn.Accessible, "name", data.both)
            // The first one's three seconds are over; the second stays a second more.
            fixture.advance(2000)
            tryCompare(drawn.Accessible, "name", data.left)
            display.apply("zh", 1.0)
        }

        // A toast is centred across, with 30 % of the free height above it (fails if it moves to
        // the window's top or middle); it goes after its 3 seconds.
        function test_toastsShowTheirText() {
            fixture.manager.showErrorToast("网络错误")
            const column = findChild(overlay, "toast-column")
            tryCompare(column.children, "length", 2) // the toast and the repeater
            const toast = findChild(column, "toast")
            verify(toast.height > 0)
            tryVerify(function() {
                return Math.abs(toast.mapToItem(overlay, 0, 0).y - (overlay.height - toast.height) * 0.3) < 1
            }, 1000, "toast at " + toast.mapToItem(overlay, 0, 0).y + ", column height " + column.height)
            const top = toast.mapToItem(overlay, 0, 0)
            fuzzyCompare(top.x + toast.width / 2, overlay.width / 2, 1)
            fixture.advance(3000)
            tryCompare(column.children, "length", 1)
        }
    }
}
