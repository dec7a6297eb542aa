pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

// The root view over the application's router: what the user sees as navigation happens.
Item {
    id: window
    width: 1280
    height: 720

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
        name: "RouterView"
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

        function test_landingToLoginAndBack() {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window,
                                               { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.router.go("/")
            tryCompare(stack, "depth", 1)
            compare(fixture.router.location, "/landing")
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === "landing-screen" })
            waitForRendering(stack.currentItem)

            mouseClick(findChild(stack.currentItem, "landing-start"))
            compare(fixture.router.location, "/login")
            tryCompare(stack, "depth", 2)
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "login-screen")

            fixture.router.pop()
            tryCompare(stack, "depth", 1)
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "landing-screen")
        }

        function test_signInReplacesTheStackWithTheShell() {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window,
                                               { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.router.go("/login")
            tryCompare(stack, "depth", 1)
            fixture.signedIn = true
            compare(fixture.router.location, "/")
            tryCompare(stack, "depth", 1)
            tryVerify(function() { return stack.currentItem.objectName === "shell" })
            const shellStack = findChild(stack.currentItem, "shell-navigator")
            tryCompare(shellStack, "depth", 1)
            compare(shellStack.currentItem.objectName, "home-screen")
        }

        function test_webPageOpensTheBrowserOnce() {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window,
                                               { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.router.go("/landing")
            tryCompare(stack, "depth", 1)
            waitForRendering(stack.currentItem)
            mouseClick(findChild(stack.currentItem, "landing-terms-link"))
            tryCompare(stack, "depth", 2)
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "web-page")
            tryCompare(fixture, "urlsOpened", 1)
            mouseClick(findChild(stack.currentItem, "web-page-open-in-browser"))
            compare(fixture.urlsOpened, 2)
            mouseClick(findChild(stack.currentItem, "app-bar-back"))
            tryCompare(stack, "depth", 1)
            compare(fixture.router.location, "/landing")
        }

        // A page that came without a transition leaves without one: the pop is over at once
        // (a slide would keep the navigator busy for its duration).
        function test_pageWithoutTransitionLeavesAtOnce() {
            const fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            const main = make(mainComponent, window,
                                               { router: fixture.router, notifications: notifications.manager })
            const stack = findChild(main, "root-navigator")
            fixture.router.go("/login")
            tryCompare(stack, "depth", 1)
            fixture.signedIn = true
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === "shell" })
            tryCompare(stack, "busy", false)
            const shellStack = findChild(stack.currentItem, "shell-navigator")
            tryCompare(shellStack, "depth", 1)
            fixture.router.push("/settings")
            const pushed = stack.depth > 1 ? stack : shellStack
            tryCompare(pushed, "depth", 2)
            compare(pushed.busy, false)
            fixture.router.pop()
            compare(pushed.depth, 1)
            compare(pushed.busy, false)
        }
    }
}
