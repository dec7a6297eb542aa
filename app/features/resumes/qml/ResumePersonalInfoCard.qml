pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The personal information in the compact resume view: the portrait (when there is an address),
// the name, and a row each for phone, email and other when not empty. When `editable` the card is
// one button that opens the personal-info editor, with a pencil badge at its right edge.
ResumeTapCard {
    id: root
    objectName: "resume-personal-info-card"

    property var info: ({})
    property string sectionTitle

    accessibleName: L.t("编辑" + root.sectionTitle, "Edit " + root.sectionTitle)
    accessibleDescription: [root.info.name || "", root.info.phone || "", root.info.email || "", root.info.other || ""]
                               .filter(part => part !== "").join("\n")

    Item {
        width: parent.width
        height: Math.max(body.implicitHeight, badge.visible ? badge.height : 0)

        Column {
            id: body
            width: parent.width - (badge.visible ? badge.width + 8 : 0)
            spacing: 12

            ResumeAvatar {
                objectName: "resume-avatar"
                visible: (root.info.avatar || "") !== ""
                avatar: root.info.avatar || ""
                name: root.info.name || ""
                size: 80
            }
            Text {
                objectName: "resume-personal-name"
                width: parent.width
                text: root.info.name || ""
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(22, 700)
                color: AppTheme.ink
            }
            Repeater {
                model: [
                    { key: "phone", icon: "phone" },
                    { key: "email", icon: "mail" },
                    { key: "other", icon: "info" }
                ]
                delegate: Row {
                    id: contactRow
                    required property var modelData
                    readonly property string value: root.info[contactRow.modelData.key] || ""
                    objectName: "resume-personal-" + contactRow.modelData.key
                    visible: contactRow.value !== ""
                    width: body.width
                    spacing: 10

                    Rectangle {
                        width: 26
                        height: 26
                        radius: 7
                        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
                        AppIcon {
                            anchors.centerIn: parent
                            name: contactRow.modelData.icon
                            color: AppTheme.accent
                            size: 15
                        }
                    }
                    Text {
                        width: parent.width - 36
                        topPadding: 3
                        text: contactRow.value
                        wrapMode: Text.Wrap
                        font: AppTheme.fixedFont(14)
                        color: AppTheme.ink
                    }
                }
            }
        }
        Rectangle {
            id: badge
            objectName: "resume-personal-info-badge"
            visible: root.editable
            anchors.right: parent.right
            anchors.top: parent.top
            width: 28
            height: 28
            radius: 14
            color: AppTheme.pageBackground
            AppIcon {
                anchors.centerIn: parent
                name: "edit"
                size: 14
                color: AppTheme.secondaryText
            }
        }
    }
}
