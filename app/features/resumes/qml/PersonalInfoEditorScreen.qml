pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The personal information of a resume on a page ("personalInfo" in the route's argument map):
// name, phone, email and other in one card. Any notification of a field — an edit, a move of the
// cursor, focus into it — marks the page changed. "onSave" gets the four texts with the portrait
// address of the record given, which the page does not show.
ResumeEditorScaffold {
    id: root
    objectName: "personal-info-editor-screen"

    readonly property var given: root.routeArguments && root.routeArguments.personalInfo ? root.routeArguments.personalInfo : ({})

    title: root.routeArguments && root.routeArguments.sectionTitle !== undefined ? String(root.routeArguments.sectionTitle) : ""
    buildResult: function() {
        return {
            avatar: root.given.avatar || "",
            name: nameField.text,
            phone: phoneField.text,
            email: emailField.text,
            other: otherField.text
        }
    }

    function markChanged() { root.hasChanges = true }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: card.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResumeEditorCard {
            id: card
            x: 16
            y: 16
            width: Math.min(scroller.width - 32, 720)

            Text {
                text: L.t("个人信息", "Personal Info")
                font: AppTheme.fixedFont(16, 700)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ResumeEditorField {
                id: nameField
                objectName: "resume-editor-field-name"
                width: parent.width
                icon: "person"
                label: L.t("姓名", "Name")
                initialText: root.given.name || ""
                onTouched: root.markChanged()
            }
            ResumeEditorField {
                id: phoneField
                objectName: "resume-editor-field-phone"
                width: parent.width
                icon: "phone"
                label: L.t("电话", "Phone")
                keyboardType: Qt.ImhDialableCharactersOnly
                initialText: root.given.phone || ""
                onTouched: root.markChanged()
            }
            ResumeEditorField {
                id: emailField
                objectName: "resume-editor-field-email"
                width: parent.width
                icon: "mail"
                label: L.t("邮箱", "Email")
                keyboardType: Qt.ImhEmailCharactersOnly
                initialText: root.given.email || ""
                onTouched: root.markChanged()
            }
            Text {
                text: L.t("其他", "Other")
                font: AppTheme.fixedFont(16, 700)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ResumeEditorField {
                id: otherField
                objectName: "resume-editor-field-other"
                width: parent.width
                icon: "info"
                label: L.t("其他", "Other")
                maxLines: 3
                initialText: root.given.other || ""
                onTouched: root.markChanged()
            }
        }
    }
}
