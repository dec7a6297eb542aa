pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

// The landing screen's agreement behaviour in both arrangements, found by objectName.
Item {
    id: window
    width: 1280
    height: 844

    Component {
        id: fixtureComponent
        LandingFixture {}
    }
    Component {
        id: screenComponent
        LandingScreen {}
    }
    DisplayControl {
        id: display
    }

    TestCase {
        name: "Landing"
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

        property LandingFixture fixture
        property Item screen

        function open(width) {
            fixture = make(fixtureComponent, window)
            screen = make(screenComponent, window,
                                           { viewModel: fixture.viewModel, width: width, height: window.height })
            verify(screen)
            waitForRendering(screen)
            return screen
        }

        function find(name) {
            const item = findChild(screen, name)
            verify(item, "no item named " + name)
            return item
        }

        function dialog() {
            return findChild(screen, "landing-agreement-dialog")
        }

        function init() {
            display.apply("zh", 1.0)
        }

        function test_arrangementFollowsTheWidth_data() {
            return [
                { tag: "699", width: 699, compact: true },
                { tag: "700", width: 700, compact: false },
                { tag: "980", width: 980, compact: false }
            ]
        }
        function test_arrangementFollowsTheWidth(data) {
            open(data.width)
            compare(findChild(screen, "landing-compact") !== null, data.compact)
            compare(findChild(screen, "landing-expanded") !== null, !data.compact)
            if (!data.compact) {
                const content = find("landing-expanded-content")
                verify(content.width <= (data.width >= 980 ? 1180 : 720))
            }
        }

        function test_freshScreenStartsAtOnce_data() {
            return [ { tag: "compact", width: 390 }, { tag: "wide", width: 1280 } ]
        }
        function test_freshScreenStartsAtOnce(data) {
            open(data.width)
            verify(find("landing-agreement-checkbox").checked)
            mouseClick(find("landing-start"))
            compare(fixture.loginOpens, 1)
            const modal = dialog()
            verify(!modal || !modal.opened)
        }

        function test_compactAgreeOpensLogin() {
            open(390)
            mouseClick(find("landing-agreement-checkbox"))
            verify(!fixture.viewModel.agreementAccepted)
            mouseClick(find("landing-start"))
            compare(fixture.loginOpens, 0)
            const modal = dialog()
            tryCompare(modal, "opened", true)
            const agree = findChild(modal.contentItem, "landing-agreement-agree")
            verify(agree)
            mouseClick(agree)
            compare(fixture.loginOpens, 1)
            verify(fixture.viewModel.agreementAccepted)
            verify(find("landing-agreement-checkbox").checked)
            tryCompare(modal, "visible", false)
        }

        function test_compactCancelChangesNothing() {
            open(390)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find("landing-start"))
            const modal = dialog()
            tryCompare(modal, "opened", true)
            mouseClick(findChild(modal.contentItem, "landing-agreement-cancel"))
            tryCompare(modal, "visible", false)
            compare(fixture.loginOpens, 0)
            verify(!find("landing-agreement-checkbox").checked)
            verify(!fixture.viewModel.agreementErrorShown)
        }

        function test_wideShowsTheErrorInstead() {
            open(1280)
            const box = find("landing-agreement-checkbox")
            mouseClick(box)
            verify(find("landing-agreement-empty").visible)
            verify(!box.error)

            mouseClick(find("landing-start"))
            compare(fixture.loginOpens, 0)
            verify(!dialog())
            tryCompare(find("landing-agreement-error"), "opacity", 1)
            verify(!find("landing-agreement-empty").visible)
            verify(box.error)

            mouseClick(box)
            verify(box.checked)
            verify(!box.error)
            tryCompare(find("landing-agreement-error"), "visible", false)
            verify(find("landing-agreement-empty").visible)

            mouseClick(find("landing-start"))
            compare(fixture.loginOpens, 1)
        }

        function test_errorReturnsWithTheWideArrangement() {
            open(1280)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find("landing-start"))
            screen.width = 390
            waitForRendering(screen)
            mouseClick(find("landing-agreement-checkbox")) // ticked on the compact page
            screen.width = 1280
            waitForRendering(screen)
            tryCompare(find("landing-agreement-error"), "opacity", 1)
            verify(find("landing-agreement-checkbox").checked)
        }

        function test_linksOpenTheirPagesWhateverTheBox_data() {
            return [ { tag: "compact", width: 390 }, { tag: "wide", width: 1280 } ]
        }
        function test_linksOpenTheirPagesWhateverTheBox(data) {
            open(data.width)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find("landing-terms-link"))
            mouseClick(find("landing-privacy-link"))
            compare(fixture.pagesOpened, ["《用户协议》 /agreement", "《隐私政策》 /agreement_privacy"])
            verify(!fixture.viewModel.agreementAccepted)
        }

        function test_testimonials_data() {
            return [
                { tag: "compact", width: 390, cards: 3, avatars: true },
                { tag: "wide", width: 1280, cards: 2, avatars: false }
            ]
        }
        function test_testimonials(data) {
            open(data.width)
            let cards = 0
            let avatars = 0
            const visit = function(item) {
                if (item.objectName === "landing-testimonial" && item.visible)
                    ++cards
                if (item.objectName === "landing-avatar" && item.visible)
                    ++avatars
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(screen)
            compare(cards, data.cards)
            compare(avatars > 0, data.avatars)
        }

        function test_languageSwitchesWithoutRestart() {
            open(1280)
            const start = find("landing-start")
            compare(start.label, "开始使用")
            display.apply("en", 1.0)
            compare(start.label, "Start")
            display.apply("zh_CN", 1.0)
            compare(start.label, "开始使用")
        }

        // Both features' texts start at the same x, whatever the width of their numbers' digits.
        function test_featureTextsLineUp_data() {
            return [ { tag: "compact", width: 390 }, { tag: "wide", width: 1280 } ]
        }
        function test_featureTextsLineUp(data) {
            open(data.width)
            const texts = []
            const visit = function(item) {
                if (item.objectName === "feature-text" && item.visible)
                    texts.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(screen)
            compare(texts.length, 2)
            compare(texts[0].mapToItem(screen, 0, 0).x, texts[1].mapToItem(screen, 0, 0).x)
        }
    }
}
