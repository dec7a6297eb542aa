pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth
import "digit_filter.js" as DigitFilter

// Six boxes over one invisible field that takes the input and the taps: digits only, at most six.
// The box at the next digit is the current one (accent border, caret bar while focused); the box
// at the caret has the thick border, so the arrow keys show where a digit will be inserted.
//
// Access: the field is QtQuick.Templates' TextField, an editable text named "Verification code"
// that Tab reaches; the boxes only draw it and are hidden from screen readers. The field lies over
// the boxes, shown but drawing nothing of its own (no text, caret or selection), so that a screen
// reader finds the focused field where the boxes are; a transparent one would read as not shown.
Item {
    id: root

    property alias text: input.text
    property alias input: input
    // Compact: the boxes share the width, 56 high; otherwise 48 × 48 with 8 between them.
    property bool compact: false
    // What describes the field to screen readers (where the code went).
    property string description

    signal accepted()

    readonly property real boxWidth: root.compact ? (root.width - (digits.count - 1) * 8) / digits.count : 48
    implicitWidth: digits.count * 48 + (digits.count - 1) * 8
    implicitHeight: root.compact ? 56 : 48

    // Focuses the field and moves the caret to `position` unless that lies beyond the text.
    function setDigit(position: int) {
        if (!input.activeFocus)
            input.forceActiveFocus()
        if (position <= input.text.length)
            input.cursorPosition = position
    }

    QtObject {
        id: digits
        readonly property int count: 6
    }

    Row {
        spacing: 8
        Repeater {
            model: digits.count
            delegate: Rectangle {
                id: box
                Accessible.ignored: true
                required property int index
                readonly property bool filled: box.index < input.text.length
                // Where the next digit goes; none once all six are in.
                readonly property bool current: box.index === input.text.length
                readonly property bool atCaret: box.index === input.cursorPosition
                objectName: "code-box-" + box.index
                width: root.boxWidth
                height: root.implicitHeight
                radius: 10
                color: AppTheme.white
                border.width: box.atCaret ? 2 : 1
                border.color: box.current ? AppTheme.accent : (box.filled ? AppTheme.ink : AppTheme.border)
                Text {
                    anchors.centerIn: parent
                    text: box.filled ? input.text.charAt(box.index) : ""
                    font: AppTheme.fixedFont(20, 700)
                    color: AppTheme.ink
                }
                Rectangle {
                    objectName: "code-caret"
                    anchors.centerIn: parent
                    visible: box.current && input.activeFocus
                    width: 2
                    height: parent.height * 0.45
                    color: AppTheme.accent
                }
            }
        }
    }
    T.TextField {
        id: input
        objectName: "code-input"
        anchors.fill: parent
        padding: 0
        background: null
        color: "transparent"
        selectionColor: "transparent"
        selectedTextColor: "transparent"
        cursorDelegate: Item { }
        Accessible.name: L.t("验证码", "Verification code")
        Accessible.description: root.description
        inputMethodHints: Qt.ImhDigitsOnly
        onTextEdited: DigitFilter.keep(input, digits.count)
        onAccepted: root.accepted()

        // Taps land here rather than on the field, which would put the caret under the finger.
        MouseArea {
            anchors.fill: parent
            onClicked: root.setDigit(input.text.length)
        }
    }
}
