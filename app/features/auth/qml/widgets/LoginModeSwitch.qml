pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth

// The three sign-in methods as equal tabs; a tap reports the tab's mode, also the selected one.
//
// Access: a page tab list named "登录方式"; each tab is a TabButton (the page-tab role), named by
// its label and selected (and checked) while it is the mode shown, and then described as the
// current method with the fields it asks for (a reader speaks no page tab's state); a tab that a
// key chooses tells that (`chosenByKey`: the password method's fields come below while the focus
// stays on the tab); Tab and Shift+Tab move between the tabs, Space or Enter selects one, with
// the accent focus ring.
Rectangle {
    id: root

    // 0 sms, 1 email, 2 password
    property int mode: 0
    signal modeSelected(int mode)
    // A tab that a key chose, with the focus staying on it: what a screen reader is to be told
    // (the screen tells it beside the list, which holds its tabs alone).
    signal chosenByKey(string told)

    objectName: "login-mode-switch"
    Accessible.role: Accessible.PageTabList
    Accessible.name: L.t("登录方式", "Sign-in method")
    implicitHeight: 44
    radius: 12
    color: AppTheme.pageBackground

    Row {
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            model: ListModel {
                ListElement {
                    key: "login-mode-sms"; zh: "短信验证码"; en: "SMS code"
                    fieldsZh: "用手机号和短信验证码登录"; fieldsEn: "phone number and SMS code"
                }
                ListElement {
                    key: "login-mode-email"; zh: "邮箱验证码"; en: "Email code"
                    fieldsZh: "用邮箱和验证码登录"; fieldsEn: "email and code"
                }
                ListElement {
                    key: "login-mode-password"; zh: "密码登录"; en: "Password login"
                    fieldsZh: "下方填写手机号和密码"; fieldsEn: "phone number and password, entered below"
                }
            }
            delegate: T.TabButton {
                id: tab
                required property string key
                required property string zh
                required property string en
                required property string fieldsZh
                required property string fieldsEn
                required property int index
                readonly property bool selected: root.mode === tab.index
                objectName: tab.key
                width: (root.width - 8) / 3
                height: root.height - 8
                padding: 4
                focusPolicy: Qt.TabFocus
                text: L.t(tab.zh, tab.en)
                // The screen decides the mode: a tap only reports it.
                checkable: false
                checked: tab.selected
                Accessible.name: tab.text
                // What the tab says of itself as the current method.
                readonly property string current: L.t("当前登录方式，", "Current sign-in method: ") + L.t(tab.fieldsZh, tab.fieldsEn)
                Accessible.description: tab.selected ? tab.current : ""
                Accessible.checkable: true
                Accessible.checked: tab.selected
                Accessible.selectable: true
                Accessible.selected: tab.selected

                onClicked: root.modeSelected(tab.index)
                onSelectedChanged: if (tab.selected && tab.activeFocus) root.chosenByKey(tab.current)

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                background: Rectangle {
                    radius: 9
                    color: tab.selected ? AppTheme.white : "transparent"
                    border.width: tab.selected ? 1 : 0
                    border.color: AppTheme.border
                    Behavior on color { ColorAnimation { duration: 200 } }

                    FocusRing {
                        control: tab
                        controlRadius: 9
                        shown: tab.visualFocus
                    }
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    text: tab.text
                    font: AppTheme.fixedFont(14, tab.selected ? 600 : 500)
                    color: tab.selected ? AppTheme.ink : AppTheme.secondaryText
                    Accessible.ignored: true
                }
            }
        }
    }
}
