pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Copilot

Item {
    id: window
    width: 1280
    height: 720

    Component { id: screenComponent; CopilotMainScreen { height: 720 } }

    TestCase {
        name: "CopilotMain"
        when: windowShown

        function test_layoutByWidth_data() {
            return [
                { tag: "699", width: 699, bar: true, entry: "copilot-entry-compact" },
                { tag: "700", width: 700, bar: false, entry: "copilot-entry-compact" },
                { tag: "979", width: 979, bar: false, entry: "copilot-entry-compact" },
                { tag: "980", width: 980, bar: false, entry: "copilot-entry-expanded" }
            ]
        }
        function test_layoutByWidth(data) {
            const screen = createTemporaryObject(screenComponent, window, { width: data.width })
            compare(findChild(screen, "copilot-app-bar").visible, data.bar)
            verify(findChild(screen, data.entry) !== null)
            compare(findChild(screen, "copilot-header").visible, data.entry === "copilot-entry-expanded")
        }
    }
}
