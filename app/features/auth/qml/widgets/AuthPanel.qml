pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The sign-in card: the logo, the app's name, an optional title and subtitle, then the content.
Rectangle {
    id: root

    property string title
    property string subtitle
    // Narrow below the compact breakpoint: smaller margins and logo.
    property bool narrow: false
    default property alias content: slot.data

    readonly property real padding: root.narrow ? 20 : 32

    objectName: "auth-panel"
    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * root.padding
    color: AppTheme.white
    radius: 16
    border.width: 1
    border.color: AppTheme.border

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.narrow ? 56 : 64
            height: width
            radius: 14
            color: AppTheme.ink
            clip: true
            Image {
                anchors.fill: parent
                Accessible.role: Accessible.Graphic
                Accessible.name: L.t("砺言标志", "Vantorel logo")
                source: "image://asset/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg"
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Text {
            objectName: "auth-panel-name"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L.t("砺言", "Vantorel")
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font: AppTheme.fixedFont(24, 700)
            color: AppTheme.ink
        }
        Text {
            objectName: "auth-panel-title"
            visible: root.title.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.title
            font: AppTheme.fixedFont(18, 600)
            color: AppTheme.secondaryText
        }
        Text {
            objectName: "auth-panel-subtitle"
            visible: root.subtitle.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: root.subtitle
            font: AppTheme.fixedFont(14)
            color: AppTheme.secondaryText
        }
        Item {
            id: slot
            width: parent.width
            height: childrenRect.height
        }
    }
}
