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

        function cards() {
            const found = []
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i].objectName === "top-notification-card")
                    found.push(overlay.children[i])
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

        // A toast is centred across, with 30 % of the free height above it (fails if it moves to
        // the window's top or middle); it goes after its 3 seconds.
        function test_toastsShowTheirText() {
            fixture.manager.showErrorToast("网络错误")
            const column = findChild(overlay, "toast-column")
            tryCompare(column.children, "length", 2) // the toast and the repeater
            const toast = findChild(overlay, "toast")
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
