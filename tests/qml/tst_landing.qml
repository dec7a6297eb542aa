pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

// The landing screen as a signed-out user reaches it: the root view over the application's router
// and route table, so that "开始使用" opens the real login page and the agreement links the real
// web page (the system browser, at the edge, only counts what it is asked to open).
Item {
    id: window
    width: 1280
    height: 844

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
        Main {}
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

        property RouterFixture fixture
        property Item main
        property Item stack
        property Item screen

        // The landing at `width`, as the router shows a signed-out user's start.
        function open(width) {
            fixture = make(routerComponent, window)
            const notifications = make(notificationsComponent, window)
            main = make(mainComponent, window, { router: fixture.router, notifications: notifications.manager,
                                                 width: width, height: window.height })
            stack = findChild(main, "root-navigator")
            fixture.router.go("/")
            compare(fixture.router.location, "/landing")
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === "landing-screen" })
            screen = stack.currentItem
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

        // The names of the root navigator's pages, bottom first ("webPage" for a web page).
        function pageNames() {
            const pages = fixture.router.rootStack.pages
            const names = []
            for (let i = 0; i < pages.length; ++i)
                names.push(pages[i].name)
            return names
        }

        // The page on top once the navigator has settled.
        function settledTop(objectName) {
            tryVerify(function() { return !stack.busy && stack.currentItem && stack.currentItem.objectName === objectName },
                      5000, "the page on top is not " + objectName)
            return stack.currentItem
        }

        function loginOpenedOverTheLanding() {
            settledTop("login-screen")
            compare(fixture.router.location, "/login")
            compare(pageNames(), ["/landing", "/login"])
        }

        // The compact page with the box cleared and the agreement dialog open.
        function openTheDialog() {
            open(390)
            mouseClick(find("landing-agreement-checkbox"))
            verify(!find("landing-agreement-checkbox").checked)
            mouseClick(find("landing-start"))
            const modal = dialog()
            tryCompare(modal, "opened", true)
            compare(pageNames(), ["/landing"])
            return modal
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

        // The wide page's rows: on expanded windows the hero beside the platforms and features in
        // 6 parts to 5, and the testimonials beside the statistics in equal halves; on medium
        // windows one column, in that order.
        function test_widePageColumns_data() {
            return [
                { tag: "expanded 1280", width: 1280, twoColumns: true, maxWidth: 1180 },
                { tag: "expanded 980", width: 980, twoColumns: true, maxWidth: 1180 },
                { tag: "medium 700", width: 700, twoColumns: false, maxWidth: 720 }
            ]
        }
        function test_widePageColumns(data) {
            open(data.width)
            const content = find("landing-expanded-content")
            verify(content.width <= data.maxWidth)
            const at = function(name) { return find(name).mapToItem(content, 0, 0) }
            const hero = find("landing-hero")
            const side = find("landing-side")
            const testimonials = find("landing-testimonials")
            const statistics = find("landing-statistics")
            if (data.twoColumns) {
                compare(at("landing-side").y, at("landing-hero").y)
                verify(at("landing-side").x >= at("landing-hero").x + hero.width)
                fuzzyCompare(hero.width / side.width, 6 / 5, 0.001)
                compare(at("landing-statistics").y, at("landing-testimonials").y)
                verify(at("landing-statistics").x >= at("landing-testimonials").x + testimonials.width)
                fuzzyCompare(testimonials.width, statistics.width, 0.5)
            } else {
                compare(at("landing-side").x, at("landing-hero").x)
                verify(at("landing-side").y >= at("landing-hero").y + hero.height)
                compare(hero.width, content.width)
                compare(side.width, content.width)
                compare(at("landing-statistics").x, at("landing-testimonials").x)
                verify(at("landing-statistics").y >= at("landing-testimonials").y + testimonials.height)
            }
        }

        function test_freshScreenStartsAtOnce_data() {
            return [ { tag: "compact", width: 390 }, { tag: "wide", width: 1280 } ]
        }
        function test_freshScreenStartsAtOnce(data) {
            open(data.width)
            verify(find("landing-agreement-checkbox").checked)
            mouseClick(find("landing-start"))
            const modal = dialog()
            verify(!modal || !modal.opened)
            loginOpenedOverTheLanding()
        }

        // "同意" ticks the box and opens login over the landing; back returns to the landing.
        function test_compactAgreeOpensLogin() {
            const modal = openTheDialog()
            mouseClick(findChild(modal.contentItem, "landing-agreement-agree"))
            tryCompare(modal, "visible", false)
            loginOpenedOverTheLanding()
            fixture.router.pop()
            compare(settledTop("landing-screen"), screen)
            verify(find("landing-agreement-checkbox").checked)
            verify(!dialog().opened)
        }

        // "取消", or the dialog dismissed otherwise, changes nothing.
        function test_compactCancelChangesNothing_data() {
            return [ { tag: "cancel", escape: false }, { tag: "escape", escape: true } ]
        }
        function test_compactCancelChangesNothing(data) {
            const modal = openTheDialog()
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(modal.contentItem, "landing-agreement-cancel"))
            tryCompare(modal, "visible", false)
            compare(pageNames(), ["/landing"])
            compare(fixture.router.location, "/landing")
            verify(!find("landing-agreement-checkbox").checked)
            verify(!screen.viewModel.agreementErrorShown)

            // The question is over: a page opened from the row afterwards does not bring it back.
            mouseClick(find("landing-terms-link"))
            mouseClick(findChild(settledTop("web-page"), "app-bar-back"))
            compare(settledTop("landing-screen"), screen)
            compare(pageNames(), ["/landing"])
            tryCompare(screen.viewModel, "webPageOpen", false)
            verify(!modal.visible, "the cancelled dialog came back")
        }

        // The dialog's links open their pages as the row's do, over the dialog: while the page
        // shows, nothing of the dialog lies over it. Back from the page shows the dialog again;
        // "同意" then opens login over the landing, and back from login returns to the landing.
        function test_dialogLinksOpenTheirPagesOverTheDialog_data() {
            return [
                { tag: "terms", link: "landing-terms-link", title: "《用户协议》", path: "/agreement" },
                { tag: "privacy", link: "landing-privacy-link", title: "《隐私政策》", path: "/agreement_privacy" }
            ]
        }
        function test_dialogLinksOpenTheirPagesOverTheDialog(data) {
            const modal = openTheDialog()
            mouseClick(findChild(modal.contentItem, data.link))
            const page = settledTop("web-page")
            compare(page.viewModel.title, data.title)
            compare(page.viewModel.url.toString().endsWith(data.path), true)
            tryCompare(fixture, "urlsOpened", 1)
            compare(pageNames(), ["/landing", "webPage"])
            compare(modal.visible, false, "the agreement dialog lies over the web page")
            verify(!find("landing-agreement-checkbox").checked)

            mouseClick(findChild(page, "app-bar-back"))
            compare(settledTop("landing-screen"), screen)
            tryCompare(modal, "opened", true)
            mouseClick(findChild(modal.contentItem, "landing-agreement-agree"))
            tryCompare(modal, "visible", false)
            loginOpenedOverTheLanding()

            fixture.router.pop()
            compare(settledTop("landing-screen"), screen)
            compare(pageNames(), ["/landing"])
            verify(find("landing-agreement-checkbox").checked)
            verify(!modal.visible)
        }

        function test_wideShowsTheErrorInstead() {
            open(1280)
            const box = find("landing-agreement-checkbox")
            mouseClick(box)
            verify(find("landing-agreement-empty").visible)
            verify(!box.error)

            mouseClick(find("landing-start"))
            compare(pageNames(), ["/landing"])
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
            loginOpenedOverTheLanding()
        }

        function test_errorReturnsWithTheWideArrangement() {
            open(1280)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find("landing-start"))
            main.width = 390
            waitForRendering(screen)
            mouseClick(find("landing-agreement-checkbox")) // ticked on the compact page
            main.width = 1280
            waitForRendering(screen)
            tryCompare(find("landing-agreement-error"), "opacity", 1)
            verify(find("landing-agreement-checkbox").checked)
        }

        // The row's links open the real web page (the system browser once its first frame is
        // drawn), whatever the box says, and leave the box as it was; back returns to the landing.
        function test_linksOpenTheirPagesWhateverTheBox_data() {
            return [
                { tag: "compact terms", width: 390, link: "landing-terms-link", title: "《用户协议》", path: "/agreement" },
                { tag: "compact privacy", width: 390, link: "landing-privacy-link", title: "《隐私政策》", path: "/agreement_privacy" },
                { tag: "wide terms", width: 1280, link: "landing-terms-link", title: "《用户协议》", path: "/agreement" },
                { tag: "wide privacy", width: 1280, link: "landing-privacy-link", title: "《隐私政策》", path: "/agreement_privacy" }
            ]
        }
        function test_linksOpenTheirPagesWhateverTheBox(data) {
            open(data.width)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find(data.link))
            const page = settledTop("web-page")
            compare(page.viewModel.title, data.title)
            compare(page.viewModel.url.toString().endsWith(data.path), true)
            compare(pageNames(), ["/landing", "webPage"])
            tryCompare(fixture, "urlsOpened", 1)
            mouseClick(findChild(page, "app-bar-back"))
            compare(settledTop("landing-screen"), screen)
            verify(!find("landing-agreement-checkbox").checked)
            compare(fixture.urlsOpened, 1)
        }

        // The web page's notice names the page in corner brackets; its texts are Chinese in both
        // languages.
        function test_webPageNotice_data() {
            return [
                { tag: "zh terms", language: "zh", link: "landing-terms-link",
                  notice: "「《用户协议》」已在系统浏览器中打开" },
                { tag: "zh privacy", language: "zh", link: "landing-privacy-link",
                  notice: "「《隐私政策》」已在系统浏览器中打开" },
                { tag: "en terms", language: "en", link: "landing-terms-link",
                  notice: "「Terms of Use」已在系统浏览器中打开" },
                { tag: "en privacy", language: "en", link: "landing-privacy-link",
                  notice: "「Privacy Policy」已在系统浏览器中打开" }
            ]
        }
        function test_webPageNotice(data) {
            display.apply(data.language, 1.0)
            open(1280)
            mouseClick(find(data.link))
            const page = settledTop("web-page")
            compare(findChild(page, "web-page-opened").text, data.notice)
            compare(findChild(page, "web-page-retry-hint").text, "如果浏览器没有自动打开，请点击下方按钮重试。")
            compare(findChild(page, "web-page-open-in-browser").label, "在浏览器中打开")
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

        // What the landing says in each language: the testimonials' roles and salaries as the
        // compact page shows them, and the wide page's agreement error.
        function test_textsInEachLanguage_data() {
            return [
                { tag: "zh", language: "zh",
                  testimonials: [ "移动应用开发-小米 24K", "后端开发-字节跳动 35K", "产品经理-腾讯 20K" ],
                  error: "请先同意用户协议和隐私政策" },
                { tag: "en", language: "en",
                  testimonials: [ "Mobile App Developer - Apple 24K/mo", "Backend Engineer - TikTok 35K/mo",
                                  "Product Manager - Amazon 20K/mo" ],
                  error: "Please agree to the terms and privacy policy first" }
            ]
        }
        function test_textsInEachLanguage(data) {
            display.apply(data.language, 1.0)
            open(390)
            const shown = []
            const visit = function(item) {
                if (item.objectName === "landing-testimonial" && item.visible)
                    shown.push(findChild(item, "landing-testimonial-role").text + " "
                               + findChild(item, "landing-testimonial-salary").text)
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(screen)
            compare(shown, data.testimonials)

            main.width = 1280
            waitForRendering(screen)
            mouseClick(find("landing-agreement-checkbox"))
            mouseClick(find("landing-start"))
            const error = find("landing-agreement-error")
            tryCompare(error, "opacity", 1)
            compare(error.text, data.error)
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
