pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Test

// A test case over the copilot view model's fakes, for the copilot's dialogs, sheets and editors:
// placed in a 1280×720 item, whose window it brings back to that size after each test.
TestCase {
    id: testCase

    // What fixture() creates; the copilot fixture unless a test file needs another.
    property Component fixtureComponent: Component { CopilotFixture {} }

    // A fresh fixture under the window, `setup(f)` applied before it starts.
    function fixture(setup) {
        const f = createTemporaryObject(testCase.fixtureComponent, testCase.parent)
        if (setup)
            setup(f)
        f.start()
        return f
    }
    // The item `name` inside the popup's content; fails the test when there is none.
    function item(popup, name) {
        const found = findChild(popup.contentItem, name)
        verify(found !== null, "no item " + name)
        return found
    }
    // Presses `control` as the keyboard would: it takes the focus, then clicks.
    function press(control) {
        control.forceActiveFocus()
        control.clicked()
    }

    // The window the tests run in. A `var`: Qt 6.4's QML compiler crashes on a function that
    // writes the size of the attached window read as its own type.
    readonly property var hostWindow: testCase.Window.window

    function cleanup() {
        const view = testCase.hostWindow
        if (view && (view.width !== 1280 || view.height !== 720)) {
            view.width = 1280
            view.height = 720
        }
    }
}
