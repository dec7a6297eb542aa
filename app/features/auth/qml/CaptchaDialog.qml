pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtWebChannel
import QtWebEngine
import Velmotin.Core
import Velmotin.Auth

// The security check before every verification-code request: the captcha page in a web view.
// Emits success(ticket, randstr) or error(text) for what the page reports (or failed to load),
// only while the dialog is open; closing it (close button, Escape, a tap outside where the owner
// allows that) emits neither. The owner decides what to do with the outcome and closes the
// dialog. The page reaches the application only through the one object "CaptchaBridge".
AppPopup {
    id: root

    required property CaptchaViewModel viewModel

    signal success(string ticket, string randstr)
    signal error(string text)

    // The captcha program's window sets it from the main window's layout.
    property bool compact: AppLayout.isCompact(root.parent ? root.parent.width : 0)
    // The page starts at the dialog's top, under its header, which is drawn over the page (the
    // page keeps that part clear): where the dialog fills its window (the captcha program's), so
    // that the page's corner is the window's. Qt 6.4's web engine places a page's controls for a
    // screen reader from the corner of the window, not of the view: the page's controls are then
    // read where they are drawn, and a press at their place reaches them.
    property bool pageUnderHeader: false
    // The part of the page under the header and its divider.
    readonly property real pageTopInset: root.pageUnderHeader ? header.height + divider.height : 0

    // A screen reader announces the dialog by its title.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: L.t("安全验证", "Security check")
    }

    objectName: "captcha-dialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    // Takes the keyboard focus while open, so Escape closes it.
    focus: true
    modal: true
    dim: true
    margins: 24
    padding: 0
    width: root.compact ? 320 : 380
    height: root.compact ? 360 : 420
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 16
        color: AppTheme.white
    }

    // Loaded once the dialog shows; Retry loads the page again from the start. The page holds the
    // keyboard focus, so that Space and Enter reach the control focused in it (by Tab, by the
    // page itself, or by a screen reader, which moves the page's focus but not the window's).
    onOpened: {
        webView.forceActiveFocus(Qt.PopupFocusReason)
        root.viewModel.handleCaptchaRequest()
    }
    // A closed dialog's page must not keep running or reporting.
    onClosed: webView.stop()

    Connections {
        target: root.viewModel

        function onPageReady(html: string) {
            // No base address: the page names its scripts by absolute address.
            webView.loadHtml(html)
        }
        function onSucceeded(ticket: string, randstr: string) {
            if (root.opened)
                root.success(ticket, randstr)
        }
        function onFailed(message: string) {
            if (root.opened)
                root.error(message)
        }
    }

    WebChannel {
        id: channel
    }

    // Tab from the header's last control, or Shift+Tab from its first, enters the page on its
    // first control, or its last, as a browser's Tab enters a page. Qt 6.4's view gives the page
    // back the focus it had inside (its first control, focused as it showed), which a screen
    // reader does not hear again: it announces the page and Tab then goes on to the next control,
    // so that going round by Tab never met the first. The control is focused anew, which the
    // reader hears.
    function enterPage(forward: bool) {
        webView.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        webView.runJavaScript("(function (forward) {"
            + "  var controls = Array.prototype.filter.call(document.querySelectorAll("
            + "      \"button, a[href], input, select, textarea, iframe, [tabindex]:not([tabindex='-1'])\"),"
            + "      function (control) { return !control.disabled && control.getClientRects().length > 0; });"
            + "  var control = forward ? controls[0] : controls[controls.length - 1];"
            + "  if (!control) { return; }"
            + "  if (document.activeElement === control) { control.blur(); }"
            + "  requestAnimationFrame(function () { requestAnimationFrame(function () { control.focus(); }); });"
            + "})(" + forward + ");")
    }

    // Keeps the top `inset` pixels of the page clear, as soon as the page has its elements: the
    // page lays out below them, and so do the parts it fixes over itself (a challenge centred
    // over the page: the body is their frame).
    function frameScript(inset: real): string {
        return "(function (inset) {"
            + "  function apply() {"
            + "    var html = document.documentElement, body = document.body;"
            + "    if (html) { html.style.boxSizing = 'border-box'; html.style.paddingTop = inset + 'px'; }"
            + "    if (body) { body.style.transform = 'translate(0, 0)'; }"
            + "    return !!(html && body);"
            + "  }"
            + "  if (inset > 0 && !apply()) {"
            + "    var watcher = new MutationObserver(function () { if (apply()) { watcher.disconnect(); } });"
            + "    watcher.observe(document, { childList: true, subtree: true });"
            + "  }"
            + "})(" + inset + ");"
    }

    contentItem: Item {
        Rectangle {
            id: header
            // Over the page where the page starts under it.
            z: 1
            width: parent.width
            height: 52
            radius: 16
            color: AppTheme.white

            // The header's lower corners are square: the divider runs under it.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: AppTheme.white
            }
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("安全验证", "Security check")
                font: AppTheme.fixedFont(16, 700)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                AppButton {
                    objectName: "captcha-retry"
                    variant: AppButton.Variant.Text
                    compact: true
                    label: L.t("重试", "Retry")
                    Keys.onBacktabPressed: root.enterPage(false)
                    onClicked: {
                        webView.forceActiveFocus(Qt.OtherFocusReason)
                        root.viewModel.handleCaptchaRequest()
                    }
                }
                T.ToolButton {
                    id: captchaClose
                    objectName: "captcha-close"
                    width: 40
                    height: 40
                    anchors.verticalCenter: parent.verticalCenter
                    AppToolTip {
                        visible: captchaClose.hovered
                        text: L.t("关闭", "Close")
                    }
                    Accessible.name: L.t("关闭", "Close")
                    Keys.onTabPressed: root.enterPage(true)
                    contentItem: AppIcon {
                        name: "close"
                        size: 20
                        color: AppTheme.secondaryText
                    }
                    background: null
                    onClicked: root.close()
                }
            }
        }
        Rectangle {
            id: divider
            z: 1
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        WebEngineView {
            id: webView
            objectName: "captcha-web-view"
            anchors.top: root.pageUnderHeader ? parent.top : divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            webChannel: channel
            settings.javascriptEnabled: true
            focus: true

            // The page is loaded as text and may open frames of its own, but the view itself never
            // leaves it: a page from elsewhere would find the bridge too.
            onNavigationRequested: function (request) {
                if (request.isMainFrame && request.url.toString().indexOf("data:") !== 0)
                    request.reject()
            }

            Component.onCompleted: {
                webView.userScripts.collection = [
                    {
                        name: "qwebchannel",
                        sourceUrl: "qrc:///qtwebchannel/qwebchannel.js",
                        injectionPoint: WebEngineScript.DocumentCreation,
                        worldId: WebEngineScript.MainWorld
                    },
                    {
                        name: "captcha-bridge",
                        sourceUrl: Qt.resolvedUrl("captcha_bridge.js"),
                        injectionPoint: WebEngineScript.DocumentCreation,
                        worldId: WebEngineScript.MainWorld
                    },
                    {
                        name: "captcha-frame",
                        sourceCode: root.frameScript(root.pageTopInset),
                        injectionPoint: WebEngineScript.DocumentCreation,
                        worldId: WebEngineScript.MainWorld
                    }
                ]
                channel.registerObjects({ "CaptchaBridge": root.viewModel.bridge })
            }
        }
    }
}
