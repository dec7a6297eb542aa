pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The hotword ("专业词") editor: a dialog on wide windows, a page otherwise. When the last load
// failed it loads again first ("专业词加载失败" and no editor when that fails too). Leaving with
// unsaved changes asks first; while saving or generating it cannot be left. After a save:
// "专业词已保存".
//
// Home: `HotwordEditor { viewModel: vm }` then open(); `closed(saved)` when the editor is gone,
// `gone()` once the message it shows on leaving (or on a failed load) has gone too: an owner that
// unloads the editor waits for `gone`, or the message goes with it.
Item {
    id: root
    objectName: "hotword-editor"

    property CopilotViewModel viewModel
    property bool allowLeaving: false
    readonly property bool shown: dialog.visible || page.visible
    readonly property HotwordEditorBody body: dialog.visible ? dialogBody : pageBody

    signal closed(bool saved)
    signal gone()

    function open() {
        if (bridge.hotwordsLoading)
            return
        if (bridge.hotwordsFailed) {
            root.awaitingReload = true
            bridge.reloadHotwords()
            return
        }
        root.show()
    }
    property bool awaitingReload: false
    property bool savedNow: false

    function show() {
        root.allowLeaving = false
        root.savedNow = false
        const overlay = dialog.parent
        if (AppLayout.usesExpandedContent(overlay ? overlay.width : 0)) {
            dialogBody.reset(bridge.hotwordText)
            dialog.open()
        } else {
            pageBody.reset(bridge.hotwordText)
            page.open()
        }
    }
    function leave() {
        dialog.close()
        page.close()
    }
    // Back, Escape, the close button: leave when nothing is lost, ask when something would be.
    function requestLeave() {
        if (root.allowLeaving || (!root.body.busy && !root.body.unsaved)) {
            root.leave()
            return
        }
        if (root.body.busy || discard.visible)
            return
        discard.open()
    }
    function finished() {
        const saved = root.savedNow
        root.closed(saved)
        if (saved)
            snack.show(L.t("专业词已保存", "Professional terms saved"), false)
        else
            root.gone()
    }

    CopilotSettingsBridge {
        id: bridge
        viewModel: root.viewModel
        onHotwordsReloaded: (ok) => {
            if (!root.awaitingReload)
                return
            root.awaitingReload = false
            if (ok)
                root.show()
            else
                snack.show(L.t("专业词加载失败", "Failed to load professional terms"), true)
        }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "hotword-dialog"
        title: L.t("编辑专业词", "Edit professional terms")
        icon: "text_size"
        maxWidth: 720
        maxHeight: 720
        scrollable: false
        barrierDismissible: false
        closeAllowed: false
        onCloseRequested: root.requestLeave()
        onClosed: root.finished()
        Shortcut {
            sequence: "Escape"
            enabled: dialog.visible && !discard.visible
            onActivated: root.requestLeave()
        }
        HotwordEditorBody {
            id: dialogBody
            width: parent.width
            height: 540
            bridge: bridge
            onSaved: {
                root.savedNow = true
                root.allowLeaving = true
                root.leave()
            }
        }
    }

    CopilotPage {
        id: page
        objectName: "hotword-page"
        title: L.t("编辑专业词", "Edit professional terms")
        onBackRequested: root.requestLeave()
        onClosed: root.finished()
        HotwordEditorBody {
            id: pageBody
            anchors.fill: parent
            anchors.margins: 16
            bridge: bridge
            onSaved: {
                root.savedNow = true
                root.allowLeaving = true
                root.leave()
            }
        }
    }

    ConfirmDialog {
        id: discard
        objectName: "hotword-discard-confirm"
        title: L.t("保存修改", "Save changes")
        message: L.t("您有未保存的修改，是否要保存？", "You have unsaved changes, do you want to save?")
        yesLabel: L.t("不保存", "Discard")
        onAnswered: (yes) => {
            if (yes && root.shown) {
                root.allowLeaving = true
                Qt.callLater(root.leave)
            }
        }
    }

    SnackMessage {
        id: snack
        objectName: "hotword-snack"
        onClosed: root.gone()
    }
}
