pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The personal information of the expanded resume view: the 64 × 64 portrait (when there is an
// address) beside the name ("-" when empty), and below the name the phone, email and other chips.
// Its texts are paragraphs of the resume to screen readers (ExpandedResumeItem says why).
Item {
    id: root

    property var info: ({})

    implicitHeight: Math.max(avatar.visible ? avatar.height : 0, texts.implicitHeight)

    ResumeAvatar {
        id: avatar
        objectName: "resume-expanded-avatar"
        visible: (root.info.avatar || "") !== ""
        avatar: root.info.avatar || ""
        name: root.info.name || ""
        size: 64
    }
    Column {
        id: texts
        anchors.left: avatar.visible ? avatar.right : parent.left
        anchors.leftMargin: avatar.visible ? 16 : 0
        anchors.right: parent.right
        spacing: 10

        Text {
            objectName: "resume-expanded-name"
            width: parent.width
            text: (root.info.name || "") !== "" ? root.info.name : "-"
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(24, 700)
            color: AppTheme.ink
            Accessible.role: Accessible.Paragraph
            Accessible.name: text
        }
        // The chips take the width they need up to the block's: nothing stands beside them, so a
        // long "other" line is cut only where the block ends.
        Flow {
            id: chips
            visible: (root.info.phone || "") !== "" || (root.info.email || "") !== "" || (root.info.other || "") !== ""
            width: parent.width
            spacing: 8

            ResumePill {
                visible: (root.info.phone || "") !== ""
                maxWidth: chips.width
                Accessible.role: Accessible.Paragraph
                icon: "phone"
                text: root.info.phone || ""
            }
            ResumePill {
                visible: (root.info.email || "") !== ""
                maxWidth: chips.width
                Accessible.role: Accessible.Paragraph
                icon: "mail"
                text: root.info.email || ""
            }
            ResumePill {
                visible: (root.info.other || "") !== ""
                maxWidth: chips.width
                Accessible.role: Accessible.Paragraph
                icon: "info"
                text: root.info.other || ""
            }
        }
    }
}
