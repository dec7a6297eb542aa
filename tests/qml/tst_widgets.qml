pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

Item {
    id: window
    width: 600
    height: 600

    Component {
        id: buttonComponent
        AppButton { label: "重试" }
    }
    Component {
        id: badgeComponent
        AppBadge { label: "进行中" }
    }
    Component {
        id: rowComponent
        AppListRow { icon.name: "settings"; title: "字体大小" }
    }
    Component {
        id: trailingRowComponent
        AppListRow {
            icon.name: "settings"
            title: "语言"
            tappable: true
            Text { objectName: "trailing"; text: "中文" }
        }
    }
    Component {
        id: valueRowComponent
        AppListRow {
            property alias value: valueText.text
            icon.name: "settings"
            title: "朗读速度"
            subtitle: "跟随系统"
            tappable: true
            Row {
                Text { id: valueText; text: "1.0x" }
                Text { text: "未保存"; visible: false }
                T.Switch { Text { text: "开" } }
            }
        }
    }
    Component {
        id: noticeComponent
        AiGeneratedNotice { outerPadding: 24 }
    }
    Component {
        id: iconComponent
        AppIcon { size: 24 }
    }
    DisplayControl {
        id: display
    }

    TestCase {
        name: "Widgets"
        when: windowShown

        function test_buttonIgnoresTapsWhenDisabled_data() {
            return [
                { tag: "active", loading: false, hasAction: true, clicks: 1, opacity: 1, labelShown: true },
                { tag: "loading", loading: true, hasAction: true, clicks: 0, opacity: 0.45, labelShown: false },
                { tag: "no action", loading: false, hasAction: false, clicks: 0, opacity: 0.45, labelShown: true }
            ]
        }
        function test_buttonIgnoresTapsWhenDisabled(data) {
            const button = createTemporaryObject(buttonComponent, window, { loading: data.loading, hasAction: data.hasAction })
            const spy = createTemporaryObject(spyComponent, window, { target: button, signalName: "clicked" })
            waitForRendering(button)
            mouseClick(button)
            compare(spy.count, data.clicks)
            fuzzyCompare(button.opacity, data.opacity, 0.001)
            compare(findChild(button, "button-content").visible, data.labelShown)
        }

        // Each variant as it is drawn: the fill inside its rounded corners, the label's and icon's
        // colour, and the border along its top edge.
        function test_buttonVariantColours_data() {
            return [
                { tag: "primary", variant: AppButton.Variant.Primary, fill: "#17120e", label: "#ffffff", border: "" },
                { tag: "secondary", variant: AppButton.Variant.Secondary, fill: "#ffffff", label: "#17120e", border: "#e0d9d1" },
                { tag: "text", variant: AppButton.Variant.Text, fill: "", label: "#b0512e", border: "" },
                { tag: "danger", variant: AppButton.Variant.Danger, fill: "#dc2626", label: "#ffffff", border: "" }
            ]
        }
        function test_buttonVariantColours(data) {
            // Whether a drawn pixel is the colour `wanted` (a pixel may be off by a rounding step).
            const near = function(pixel, wanted) {
                const c = Qt.lighter(wanted, 1.0)
                return Math.abs(pixel.r - c.r) < 0.02 && Math.abs(pixel.g - c.g) < 0.02 && Math.abs(pixel.b - c.b) < 0.02
            }
            const backdrop = createTemporaryObject(backdropComponent, window)
            const button = createTemporaryObject(buttonComponent, backdrop, { variant: data.variant, x: 10, y: 10, width: 160 })
            button.icon.name = "check"
            waitForRendering(button)
            const drawn = grabImage(backdrop)
            // A transparent button shows the backdrop (a colour no variant has) through it.
            const fill = data.fill !== "" ? data.fill : "#00ff00"
            const inside = drawn.pixel(10 + 14, 10 + button.height / 2)
            verify(near(inside, fill), "fill drawn " + inside + ", wanted " + fill)
            const border = data.border !== "" ? data.border : fill
            const edge = drawn.pixel(10 + 80, 10)
            verify(near(edge, border), "top edge drawn " + edge + ", wanted " + border)

            let label = null
            const visit = function(item) {
                if (item !== button && item.text === "重试" && item.color !== undefined)
                    label = item
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(button)
            verify(label, "no label drawn")
            verify(Qt.colorEqual(label.color, data.label), "label " + label.color + ", wanted " + data.label)
            const icon = findChild(button, "button-icon")
            verify(icon.visible)
            verify(Qt.colorEqual(icon.color, data.label), "icon " + icon.color + ", wanted " + data.label)
        }

        function test_buttonHeights() {
            compare(createTemporaryObject(buttonComponent, window).height, 48)
            compare(createTemporaryObject(buttonComponent, window, { compact: true }).height, 40)
        }

        function test_aiNoticeKeepsItsPaddingAndWrapsInANarrowColumn() {
            const notice = createTemporaryObject(noticeComponent, window)
            const label = findChild(notice, "ai-generated-notice")
            verify(label.text.length > 0)
            compare(notice.implicitHeight, label.implicitHeight + 48)
            verify(notice.implicitWidth > label.implicitWidth + 48)
            notice.width = 120
            waitForRendering(notice)
            verify(label.width <= 120 - 48)
            verify(label.lineCount > 1)
            compare(notice.Accessible.name, label.text)
        }
        function test_liveBadgeShowsTheDotInsteadOfTheIcon() {
            const live = createTemporaryObject(badgeComponent, window, { tone: AppBadge.Tone.Live, icon: "check" })
            verify(findChild(live, "badge-live-dot").visible)
            verify(!findChild(live, "badge-icon").visible)
            const success = createTemporaryObject(badgeComponent, window, { tone: AppBadge.Tone.Success, icon: "check" })
            verify(!findChild(success, "badge-live-dot").visible)
            verify(findChild(success, "badge-icon").visible)
        }

        function test_listRowRightSide() {
            const plain = createTemporaryObject(rowComponent, window, { width: 400 })
            verify(!findChild(plain, "list-row-chevron").visible)
            const tappable = createTemporaryObject(rowComponent, window, { width: 400, tappable: true })
            verify(findChild(tappable, "list-row-chevron").visible)
            const trailing = createTemporaryObject(trailingRowComponent, window, { width: 400 })
            verify(!findChild(trailing, "list-row-chevron").visible)
            verify(findChild(trailing, "trailing").visible)
        }

        // A row is described by its subtitle and the value it shows beside its title, not by a
        // hidden text or a control's own text (a switch reads itself).
        function test_listRowIsDescribedByTheValueItShows() {
            const row = createTemporaryObject(valueRowComponent, window, { width: 400 })
            compare(row.Accessible.description, "跟随系统，1.0x")
            row.value = "1.5x"
            compare(row.Accessible.description, "跟随系统，1.5x")
            row.subtitle = ""
            compare(row.Accessible.description, "1.5x")
        }

        function test_textStylesFollowTheFontScale() {
            display.apply("zh", 1.5)
            compare(AppTheme.bodyMedium.pixelSize, 24)
            compare(AppTheme.fixedFont(14, 600).pixelSize, 14)
            display.apply("zh", 1.0)
            compare(AppTheme.bodyMedium.pixelSize, 16)
        }

        // Icons are images drawn in their colour at their size; an unknown name draws nothing.
        function test_iconsDrawInTheirColour() {
            const icon = createTemporaryObject(iconComponent, window, { name: "check", color: "#FF0000" })
            const image = icon.children[0]
            tryCompare(image, "status", Image.Ready)
            compare(image.sourceSize.width, 24)
            const grabbed = grabImage(icon)
            let red = 0
            for (let x = 0; x < 24; ++x) {
                for (let y = 0; y < 24; ++y) {
                    const pixel = grabbed.pixel(x, y)
                    if (pixel.r > 0.8 && pixel.g < 0.2 && pixel.b < 0.2)
                        ++red
                }
            }
            verify(red > 10, "red pixels: " + red)

            ignoreWarning(new RegExp(".*no-such-icon.*"))
            const unknown = createTemporaryObject(iconComponent, window, { name: "no-such-icon" })
            tryCompare(unknown.children[0], "status", Image.Error)
        }

        // A hidden icon (a closed dialog's, another layout's) renders nothing until it is shown.
        function test_hiddenIconsRenderWhenShown() {
            const holder = createTemporaryObject(holderComponent, window, { visible: false })
            const icon = createTemporaryObject(iconComponent, holder, { name: "check" })
            const image = icon.children[0]
            compare(image.status, Image.Null)
            holder.visible = true
            tryCompare(image, "status", Image.Ready)
        }

        Component {
            id: holderComponent
            Item {}
        }
        Component {
            id: backdropComponent
            Rectangle { width: 180; height: 68; color: "#00ff00" }
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
