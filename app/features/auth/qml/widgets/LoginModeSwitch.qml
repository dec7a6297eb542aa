pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The three sign-in methods as equal tabs; a tap reports the tab's mode, also the selected one.
Rectangle {
    id: root

    // 0 sms, 1 email, 2 password
    property int mode: 0
    signal modeSelected(int mode)

    objectName: "login-mode-switch"
    implicitHeight: 44
    radius: 12
    color: AppTheme.pageBackground

    Row {
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            model: [
                { key: "login-mode-sms", zh: "短信验证码", en: "SMS code" },
                { key: "login-mode-email", zh: "邮箱验证码", en: "Email code" },
                { key: "login-mode-password", zh: "密码登录", en: "Password login" }
            ]
            delegate: Rectangle {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: root.mode === tab.index
                objectName: tab.modelData.key
                width: (root.width - 8) / 3
                height: root.height - 8
                radius: 9
                color: tab.selected ? AppTheme.white : "transparent"
                border.width: tab.selected ? 1 : 0
                border.color: AppTheme.border
                Behavior on color { ColorAnimation { duration: 200 } }
                Accessible.role: Accessible.Button
                Accessible.name: label.text
                Accessible.checked: tab.selected

                Text {
                    id: label
                    anchors.fill: parent
                    anchors.margins: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    text: L.t(tab.modelData.zh, tab.modelData.en)
                    font: AppTheme.fixedFont(14, tab.selected ? 600 : 500)
                    color: tab.selected ? AppTheme.ink : AppTheme.secondaryText
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.modeSelected(tab.index)
                }
            }
        }
    }
}
