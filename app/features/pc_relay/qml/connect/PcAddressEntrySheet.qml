pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.PcRelay

// Typing or pasting the PC's address: where to find it, the field (a pairing address obscured),
// the helper or error under it, and "连接".
// A focus scope: the navigator focuses the page, and the page hands the keyboard on to its sheet.
FocusScope {
    id: root
    objectName: "pc-address-entry-page"

    required property PcAddressEntryState body
    readonly property bool overlaysPage: true

    PcConnectSheetFrame {
        onDismissed: root.body.closeRequested(undefined)

        Column {
            objectName: "pc-address-entry-sheet"
            width: parent.width
            spacing: 12

            PcConnectSheetTitle { text: root.body.title }
            PcConnectSheetBodyText {
                visible: root.body.interviewOnly
                text: "在电脑首页「转发中」卡片上，\n连接地址下面有「复制」。"
            }
            PcWhereToFind {
                visible: !root.body.interviewOnly
                label: "面试转发："
                detail: "电脑首页「转发中」卡片上，\n连接地址下面有「复制」。"
            }
            PcWhereToFind {
                visible: !root.body.interviewOnly
                label: "笔试配对："
                detail: "电脑「笔试辅助」二维码下面，\n点「无法扫码？复制配对地址」。"
            }

            Item { width: 1; height: 4 }
            Rectangle {
                width: parent.width
                height: 48
                radius: 10
                color: AppTheme.pageBackground
                border.width: root.body.error !== "" || field.activeFocus ? 1.5 : 1
                border.color: root.body.error !== "" ? AppTheme.error : (field.activeFocus ? AppTheme.ink : AppTheme.border)

                T.TextField {
                    id: field
                    objectName: "pc-address-entry-field"
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.right: trailing.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    background: null
                    implicitHeight: field.contentHeight
                    text: root.body.prefill
                    placeholderText: "例如 192.168.1.23:1212"
                    placeholderTextColor: AppTheme.mutedText
                    color: AppTheme.ink
                    font: AppTheme.fixedFont(16)
                    selectByMouse: true
                    // Obscured while it holds a pairing address, whose token stays off the screen.
                    echoMode: root.body.masked ? TextInput.Password : TextInput.Normal
                    passwordCharacter: "•"
                    // URL keyboard; no correction, suggestions or learning of what is typed.
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                    // The keyboard's action key reads "done" and submits, like "连接".
                    EnterKey.type: Qt.EnterKeyDone
                    focus: root.body.autofocus
                    Accessible.name: "连接地址"
                    onTextEdited: root.body.text = field.text
                    onAccepted: root.body.submit()
                    Component.onCompleted: if (root.body.autofocus) field.forceActiveFocus()
                }
                Connections {
                    target: root.body
                    function onChanged() {
                        if (field.text !== root.body.text)
                            field.text = root.body.text
                    }
                    function onTextReplaced() {
                        field.text = root.body.text
                        field.cursorPosition = field.length
                    }
                }

                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    AppIconButton {
                        objectName: "pc-address-entry-clear"
                        visible: root.body.showsClear
                        iconName: "close"
                        iconSize: 18
                        toolTip: "清空"
                        Accessible.name: "清空"
                        onClicked: root.body.clear()
                    }
                    AppButton {
                        objectName: "pc-address-entry-paste"
                        visible: !root.body.interviewOnly
                        variant: AppButton.Variant.Text
                        compact: true
                        label: "粘贴"
                        Accessible.name: "粘贴"
                        onClicked: root.body.paste()
                    }
                }
            }
            Text {
                objectName: "pc-address-entry-error"
                visible: root.body.error !== ""
                width: parent.width
                text: root.body.error
                font: AppTheme.fixedFont(13)
                lineHeight: 1.4
                color: AppTheme.error
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "pc-address-entry-helper"
                visible: root.body.error === "" && root.body.helper !== ""
                width: parent.width
                text: root.body.helper
                font: AppTheme.fixedFont(13)
                lineHeight: 1.4
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }
            AppButton {
                objectName: "pc-address-entry-submit"
                width: parent.width
                fullWidth: true
                label: "连接"
                icon.name: "link"
                onClicked: root.body.submit()
            }
        }
    }
}
