import QtQuick
import Velmotin.App

// Six boxes over one invisible field that takes the input: digits only, at most six. The box at
// the next digit is the current one (accent border, caret bar while focused); the box at the
// caret has the thick border.
Item {
    id: root

    property alias text: input.text
    property alias input: input
    // Compact: the boxes share the width, 56 high; otherwise 48 × 48 with 8 between them.
    property bool compact: false

    signal accepted()

    readonly property real boxWidth: root.compact ? (root.width - 5 * 8) / 6 : 48
    implicitWidth: root.compact ? 328 : 6 * 48 + 5 * 8
    implicitHeight: root.compact ? 56 : 48

    // Focuses the field and moves the caret to `position` unless that lies beyond the text.
    function setDigit(position: int) {
        if (!input.activeFocus)
            input.forceActiveFocus()
        if (position <= input.text.length)
            input.cursorPosition = position
    }

    Row {
        spacing: 8
        Repeater {
            model: 6
            delegate: Rectangle {
                id: box
                required property int index
                readonly property bool filled: box.index < input.text.length
                readonly property bool current: box.index === Math.min(input.text.length, 5)
                readonly property bool atCaret: box.index === Math.min(input.cursorPosition, 5)
                objectName: "code-box-" + box.index
                width: root.boxWidth
                height: root.implicitHeight
                radius: 10
                color: AppTheme.white
                border.width: box.atCaret ? 2 : 1
                border.color: box.current && input.text.length < 6 ? AppTheme.accent
                                                                   : (box.filled ? AppTheme.ink : AppTheme.border)
                Text {
                    anchors.centerIn: parent
                    text: box.filled ? input.text.charAt(box.index) : ""
                    font: AppTheme.fixedFont(20, 700)
                    color: AppTheme.ink
                }
                Rectangle {
                    anchors.centerIn: parent
                    visible: box.current && !box.filled && input.activeFocus
                    width: 2
                    height: parent.height * 0.45
                    color: AppTheme.accent
                }
            }
        }
    }
    TextInput {
        id: input
        objectName: "code-input"
        anchors.fill: parent
        opacity: 0
        maximumLength: 6
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        inputMethodHints: Qt.ImhDigitsOnly
        onAccepted: root.accepted()
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.setDigit(input.text.length)
    }
}
