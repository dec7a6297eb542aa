pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth
import "digit_filter.js" as DigitFilter

// An outlined input: thin light border, dark when focused, red with an error; the hint while
// empty; a fixed slot under the box for the error text so the layout does not jump.
//
// Access: the input is QtQuick.Templates' TextField, an editable text to screen readers named by
// `label` (else by the hint) and described by the hint and `description`, also while it hides a password; its text
// is then read to no one. Tab and Shift+Tab reach it; Enter
// emits `accepted`. The error text is read as a status text while shown.
Column {
    id: root

    property alias text: input.text
    property alias input: input
    property string hint
    // The field's name for screen readers, when a caption outside the box names it.
    property string label
    // What a text shown with the field says of it (a rule for what it takes), read with the field
    // after its hint.
    property string description
    readonly property string accessibleLabel: root.label !== "" ? root.label : root.hint
    property string errorText
    property bool hasError: false
    property bool readOnly: false
    property bool obscured: false
    property bool showErrorSlot: true
    // Above 0 the field takes ASCII digits only, at most this many: a letter or one digit too
    // many has no effect, a paste keeps its digits that still fit.
    property int digitLimit: 0
    // With a digit limit: the country code the number goes out with ("+86"). A number pasted with
    // it in front loses it, since it is added already.
    property string dialCode
    // An icon of AppIcon at the start of the box (e.g. a magnifier in a search field).
    property string leadingIcon
    // Replaces the end of the box (e.g. the password's eye button).
    property alias trailing: trailingSlot.data

    signal accepted()

    spacing: 4

    Rectangle {
        width: root.width
        height: 44
        radius: 10
        color: root.readOnly ? AppTheme.white : AppTheme.pageBackground
        border.width: root.hasError || input.activeFocus ? 1.5 : 1
        border.color: root.hasError ? AppTheme.error : (input.activeFocus ? AppTheme.ink : AppTheme.border)

        AppIcon {
            id: leading
            visible: root.leadingIcon.length > 0
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.leadingIcon
            size: 18
            color: AppTheme.secondaryText
        }
        T.TextField {
            id: input
            objectName: "text-input"
            padding: 0
            background: null
            // The template has no size of its own: as tall as a line of its font, like a plain
            // text input.
            implicitHeight: input.contentHeight
            implicitWidth: input.contentWidth
            placeholderText: root.hint
            Accessible.name: root.accessibleLabel
            Accessible.description: input.accessibleDescription
            // The name of the field while it hides a password (Qt Quick withholds its
            // Accessible.name then).
            property string accessibleName: root.accessibleLabel
            // Its description whenever a screen reader started (Qt Quick replaces
            // Accessible.description with the hint as one starts).
            property string accessibleDescription: [root.hint, root.description].filter(part => part !== "").join(L.t("，", ", "))
            anchors.left: leading.visible ? leading.right : parent.left
            anchors.right: trailingSlot.left
            anchors.leftMargin: leading.visible ? 8 : 12
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            readOnly: root.readOnly
            echoMode: root.obscured ? TextInput.Password : TextInput.Normal
            verticalAlignment: TextInput.AlignVCenter
            passwordCharacter: "•"
            font: AppTheme.fixedFont(15)
            color: root.readOnly ? AppTheme.secondaryText : AppTheme.ink
            selectByMouse: true
            clip: true
            inputMethodHints: root.digitLimit > 0 ? Qt.ImhDigitsOnly : Qt.ImhNone
            onTextEdited: if (root.digitLimit > 0) DigitFilter.keep(input, root.digitLimit, root.dialCode)
            onAccepted: root.accepted()

            Text {
                objectName: "field-hint"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: input.text.length === 0
                text: root.hint
                font: input.font
                color: AppTheme.mutedText
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: parent.height
        }
    }
    Item {
        visible: root.showErrorSlot
        width: root.width
        height: 16
        Text {
            objectName: "field-error"
            visible: root.hasError
            text: root.errorText
            Accessible.role: Accessible.StaticText
            Accessible.name: root.errorText
            font: AppTheme.fixedFont(12)
            color: AppTheme.error
        }
    }
}
