pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The frame of the resume editor pages: the app bar (title, back arrow, divider, "保存") over the
// body. The page is given its route's argument map (`routeArguments`, with the opener's "onSave"
// callback) and builds its result with `buildResult`. "保存" hands the result to "onSave" and
// leaves. Any other way out — the back arrow, Escape, the platform's back or any navigation that
// takes the page away — asks "保存修改" first while the page has changes (its leave guard): "保存"
// saves and leaves, "不保存" leaves without saving, a tap outside stays.
Rectangle {
    id: root
    objectName: "resume-editor-page"

    property Navigator router
    property var routeArguments: ({})
    property string title
    property bool hasChanges: false
    // Gives what "onSave" receives.
    property var buildResult: function() { return undefined }
    // App bar actions shown before "保存".
    property alias barActions: extraActions.data
    default property alias body: bodySlot.data
    readonly property alias bodyItem: bodySlot
    property bool leaving: false

    color: AppTheme.pageBackground

    function callSave() {
        const onSave = root.routeArguments ? root.routeArguments.onSave : undefined
        if (typeof onSave === "function")
            onSave(root.buildResult())
    }
    function save() {
        if (root.leaving)
            return
        root.callSave()
        root.leave()
    }
    function leave() {
        if (root.leaving)
            return
        root.leaving = true
        if (root.router)
            root.router.pop()
    }
    // The router's back action, which asks the leave guard.
    function requestLeave() {
        if (root.leaving || !root.router)
            return
        root.router.back()
    }

    LeaveGuard {
        id: leaveGuard
        active: root.hasChanges && !root.leaving
        onLeaveRequested: leaveDialog.open()
    }

    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: !leaveDialog.visible
        onActivated: root.requestLeave()
    }

    GlobalAppBar {
        id: bar
        width: parent.width
        title: root.title
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.requestLeave()

        Row {
            id: extraActions
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
        AppButton {
            objectName: "resume-editor-save"
            anchors.verticalCenter: parent.verticalCenter
            label: L.t("保存", "Save")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: root.save()
        }
    }
    Item {
        id: bodySlot
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    ResumeEditorLeaveDialog {
        id: leaveDialog
        onAnswered: save => {
            if (save)
                root.callSave()
            leaveGuard.allow()
        }
        // Closed without an answer (a tap outside, Escape): the page stays.
        onClosed: leaveGuard.refuse()
    }
}
