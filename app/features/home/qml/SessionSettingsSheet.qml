pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// "本场设置": on an expanded window a dialog (at most the window's height less 48; 940 wide with two
// columns from a 900-wide window, else 560 and one column), otherwise a full-screen page with an
// app bar (close on the left, the title in the middle, "完成" on the right). Every change takes
// effect when it is made, so the close button, "完成", a tap outside the dialog and the back key
// all just close it.
Item {
    id: root

    required property SessionSettings settings
    required property CopilotViewModel copilot
    readonly property bool opened: dialog.opened || page.opened
    readonly property real windowWidth: T.Overlay.overlay ? T.Overlay.overlay.width : 0

    signal closed()

    function open() {
        if (AppLayout.usesExpandedContent(root.windowWidth))
            dialog.open()
        else
            page.open()
    }
    // The sound check opens over the sheet as a dialog; on a phone it is a page of its own, pushed
    // under the sheet's overlay, so the sheet makes way for it.
    function runSoundCheck() {
        if (root.settings.soundCheckIsPage)
            root.close()
        root.settings.tapSoundCheck()
    }
    function close() {
        dialog.close()
        page.close()
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "session-settings-dialog"
        readonly property bool twoColumns: root.windowWidth >= 900
        title: "本场设置"
        closeToolTip: "关闭"
        maxWidth: dialog.twoColumns ? 940 : 560
        maxHeight: Math.max(280, (parent ? parent.height : 0) - 48)
        onClosed: if (!page.opened) root.closed()

        actions: [
            AppButton {
                objectName: "session-settings-done"
                compact: true
                label: "完成"
                onClicked: dialog.close()
            }
        ]

        SessionSettingsBody {
            objectName: "session-settings-body"
            width: parent.width
            height: implicitHeight
            settings: root.settings
            copilot: root.copilot
            twoColumns: dialog.twoColumns
            onSoundCheckTapped: root.runSoundCheck()
        }
    }

    AppPopup {
        id: page
        objectName: "session-settings-page"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        dim: false
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: if (!dialog.opened) root.closed()

        // A screen reader announces the page by its title, as the dialog.
        readonly property PopupReading reading: PopupReading {
            popup: page
            title: "本场设置"
        }

        background: Rectangle { color: AppTheme.pageBackground }

        contentItem: Item {
            Rectangle {
                id: bar
                width: parent.width
                height: 56
                color: AppTheme.white
                AppIconButton {
                    objectName: "session-settings-close"
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    Accessible.name: "关闭"
                    toolTip: "关闭"
                    onClicked: page.close()
                }
                Text {
                    anchors.centerIn: parent
                    text: "本场设置"
                    font: AppTheme.fixedFont(17, 600)
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AppButton {
                    objectName: "session-settings-page-done"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    variant: AppButton.Variant.Text
                    label: "完成"
                    onClicked: page.close()
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }
            }
            Flickable {
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: pageBody.implicitHeight + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                SessionSettingsBody {
                    id: pageBody
                    objectName: "session-settings-page-body"
                    x: Math.max(20, (parent.width - width) / 2)
                    y: 16
                    width: Math.min(parent.width - 40, 560)
                    height: implicitHeight
                    settings: root.settings
                    copilot: root.copilot
                    twoColumns: false
                    onSoundCheckTapped: root.runSoundCheck()
                }
            }
        }
    }

    SilenceTimeoutDialog {
        id: silence
        onSaved: milliseconds => root.settings.saveSilence(milliseconds)
    }

    Connections {
        target: root.settings
        function onSilenceDialogRequested() { silence.openAt(root.settings.silenceTimeout) }
    }
}
