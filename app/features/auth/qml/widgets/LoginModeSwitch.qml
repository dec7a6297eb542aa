pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth

// The three sign-in methods as equal tabs; a tap reports the tab's mode, also the selected one.
//
// Access: a page tab list named "登录方式"; each tab is a TabButton (the page-tab role), named by
// its label and selected (and checked) while it is the mode shown; Tab and Shift+Tab move between
// the tabs, Space or Enter selects one, with the accent focus ring.
Rectangle {
    id: root

    // 0 sms, 1 email, 2 password
    property int mode: 0
    signal modeSelected(int mode)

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
                ListElement { key: "login-mode-sms"; zh: "短信验证码"; en: "SMS code" }
                ListElement { key: "login-mode-email"; zh: "邮箱验证码"; en: "Email code" }
                ListElement { key: "login-mode-password"; zh: "密码登录"; en: "Password login" }
            }
            delegate: T.TabButton {
                id: tab
                required property string key
                required property string zh
                required property string en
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
                Accessible.checkable: true
                Accessible.checked: tab.selected
                Accessible.selectable: true
                Accessible.selected: tab.selected

                onClicked: root.modeSelected(tab.index)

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
