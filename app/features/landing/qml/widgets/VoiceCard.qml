pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// A testimonial: (avatar,) role over salary, the quote, and the verified line under a rule.
Rectangle {
    id: root

    required property string roleZh
    required property string roleEn
    required property string salaryZh
    required property string salaryEn
    required property string avatar
    required property string quoteZh
    required property string quoteEn
    property string verifiedLine
    property bool showAvatar: true
    // At most this many quote lines (0: no limit).
    property int quoteLines: 0

    objectName: "landing-testimonial"
    color: AppTheme.white
    radius: 16
    border.width: 1
    border.color: AppTheme.border
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        Row {
            width: parent.width
            spacing: 12

            Image {
                objectName: "landing-avatar"
                Accessible.ignored: true
                visible: root.showAvatar
                source: root.showAvatar ? root.avatar : ""
                width: 40
                height: 40
                sourceSize: Qt.size(80, 80)
            }
            Column {
                width: parent.width - (root.showAvatar ? 52 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    objectName: "landing-testimonial-role"
                    width: parent.width
                    text: L.t(root.roleZh, root.roleEn)
                    font: AppTheme.titleSmall
                    color: AppTheme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "landing-testimonial-salary"
                    text: L.t(root.salaryZh, root.salaryEn)
                    font: AppTheme.serif(AppTheme.bodyLarge)
                    color: AppTheme.accent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Text {
            visible: root.showAvatar
            text: "“"
            font: AppTheme.serif(AppTheme.headlineLarge)
            color: AppTheme.strongBorder
            height: 20
        }
        Text {
            width: parent.width
            text: L.t(root.quoteZh, root.quoteEn)
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
            maximumLineCount: root.quoteLines > 0 ? root.quoteLines : 1000
            elide: root.quoteLines > 0 ? Text.ElideRight : Text.ElideNone
            lineHeight: 1.2
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        Row {
            spacing: 6

            AppIcon {
                name: "check_circle"
                size: 14
                color: "#FF0A6E3A"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.verifiedLine
                font: AppTheme.labelMedium
                color: AppTheme.secondaryText
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
