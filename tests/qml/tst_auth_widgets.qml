pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Velmotin.Core
import Velmotin.Auth
import Velmotin.Landing
import Velmotin.Shell
import Velmotin.Test

Item {
    id: window
    width: 600
    height: 400

    // Where a test puts text to paste: its copy() fills the clipboard for the field's paste.
    TextInput {
        id: clipboardSource
        visible: false
    }
    Component {
        id: boxesComponent
        SmsCodeInputBoxes {}
    }
    Component {
        id: fieldComponent
        AuthTextField { width: 300 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: shellComponent
        ExpandedAuthShell {}
    }
    DisplayControl {
        id: display
    }

    TestCase {
        name: "AuthWidgets"
        when: windowShown

        // Types `keys` into the focused item one key at a time, as a user would.
        function type(keys: string) {
            for (const key of keys)
                keyClick(key)
        }
        // Pastes `text` into the focused item through the clipboard, the way Ctrl+V does.
        function paste(text: string) {
            clipboardSource.text = text
            clipboardSource.selectAll()
            clipboardSource.copy()
            keySequence(StandardKey.Paste)
        }
        function init() {
            display.apply("zh", 1.0)
        }

        function createBoxes(properties) {
            const boxes = createTemporaryObject(boxesComponent, window, properties ?? {})
            waitForRendering(boxes)
            return boxes
        }
        function box(boxes, index: int) {
            return findChild(boxes, "code-box-" + index)
        }
        // The index of every box with the thick border.
        function thickBoxes(boxes) {
            const thick = []
            for (let i = 0; i < 6; ++i) {
                if (box(boxes, i).border.width === 2)
                    thick.push(i)
            }
            return thick
        }

        function test_boxesKeepDigitsOnly_data() {
            return [
                { tag: "mixed paste", typed: "", pasted: "12345a", text: "12345", caret: 5 },
                { tag: "paste with letters between the digits", typed: "", pasted: "1a2 3-4", text: "1234", caret: 4 },
                { tag: "paste longer than six", typed: "", pasted: "a1b2c3d4e5f6g7", text: "123456", caret: 6 },
                { tag: "paste after typed digits", typed: "12", pasted: "345678", text: "123456", caret: 6 },
                { tag: "paste of letters only", typed: "12", pasted: "abc", text: "12", caret: 2 },
                { tag: "seventh digit refused", typed: "1234567", pasted: "", text: "123456", caret: 6 },
                { tag: "letters ignored", typed: "1a2b-3", pasted: "", text: "123", caret: 3 }
            ]
        }
        function test_boxesKeepDigitsOnly(data) {
            const boxes = createBoxes()
            boxes.setDigit(0)
            type(data.typed)
            if (data.pasted.length > 0)
                paste(data.pasted)
            compare(boxes.text, data.text)
            compare(boxes.input.cursorPosition, data.caret)
            for (let i = 0; i < 6; ++i)
                compare(box(boxes, i).children[0].text, data.text.charAt(i))
        }

        function test_arrowKeysMoveTheThickBorderAndTypingInsertsThere_data() {
            const left = Qt.Key_Left
            const right = Qt.Key_Right
            return [
                { tag: "left twice", typed: "1234", moves: [left, left], caretBefore: 2, text: "12934", caret: 3 },
                { tag: "left to the start", typed: "1234", moves: [left, left, left, left], caretBefore: 0, text: "91234", caret: 1 },
                { tag: "left and right", typed: "1234", moves: [left, left, left, right], caretBefore: 2, text: "12934", caret: 3 },
                { tag: "all six entered", typed: "123456", moves: [left, left, left], caretBefore: 3, text: "123456", caret: 3 }
            ]
        }
        function test_arrowKeysMoveTheThickBorderAndTypingInsertsThere(data) {
            const boxes = createBoxes()
            boxes.setDigit(0)
            type(data.typed)
            for (const key of data.moves)
                keyClick(key)
            compare(boxes.input.cursorPosition, data.caretBefore)
            compare(thickBoxes(boxes), [data.caretBefore])
            type("9")
            compare(boxes.text, data.text)
            compare(boxes.input.cursorPosition, data.caret)
            compare(thickBoxes(boxes), [data.caret])
        }

        function test_boxStates_data() {
            return [
                { tag: "empty, not focused", text: "", focused: false, current: 0, caretShown: false },
                { tag: "two digits, focused", text: "12", focused: true, current: 2, caretShown: true },
                { tag: "two digits, not focused", text: "12", focused: false, current: 2, caretShown: false },
                { tag: "all six", text: "123456", focused: true, current: -1, caretShown: false }
            ]
        }
        function test_boxStates(data) {
            const boxes = createBoxes({ text: data.text })
            if (data.focused)
                boxes.setDigit(data.text.length)
            for (let i = 0; i < 6; ++i) {
                const b = box(boxes, i)
                // The accent, ink and border colours of the palette.
                const expected = i === data.current ? "#b0512e" : (i < data.text.length ? "#17120e" : "#ece7e1")
                verify(Qt.colorEqual(b.border.color, expected), "border colour of box " + i + ": " + b.border.color)
                compare(findChild(b, "code-caret").visible, data.caretShown && i === data.current, "caret bar in box " + i)
                compare(b.children[0].font.weight, Font.Bold)
            }
            compare(thickBoxes(boxes), data.text.length < 6 ? [data.text.length] : [])
        }

        function test_tapFocusesAndPutsTheCaretAtTheEnd_data() {
            return [
                { tag: "first box", box: 0 },
                { tag: "last box", box: 5 }
            ]
        }
        function test_tapFocusesAndPutsTheCaretAtTheEnd(data) {
            const boxes = createBoxes({ text: "123" })
            boxes.input.cursorPosition = 0
            verify(!boxes.input.activeFocus)
            mouseClick(box(boxes, data.box))
            verify(boxes.input.activeFocus)
            compare(boxes.input.cursorPosition, 3)
            compare(thickBoxes(boxes), [3])
        }

        function test_setDigitIgnoresPositionsBeyondTheText() {
            const boxes = createBoxes({ text: "12" })
            boxes.setDigit(1)
            verify(boxes.input.activeFocus)
            compare(boxes.input.cursorPosition, 1)
            boxes.setDigit(4)
            compare(boxes.input.cursorPosition, 1)
        }

        function test_returnAccepts_data() {
            return [
                { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter }
            ]
        }
        function test_returnAccepts(data) {
            const boxes = createBoxes()
            const spy = createTemporaryObject(spyComponent, window, { target: boxes, signalName: "accepted" })
            boxes.setDigit(0)
            type("123456")
            keyClick(data.key)
            compare(spy.count, 1)
        }

        function test_boxSizes_data() {
            return [
                { tag: "regular", compact: false, width: 500, boxWidth: 48, boxHeight: 48 },
                { tag: "compact", compact: true, width: 400, boxWidth: 60, boxHeight: 56 }
            ]
        }
        function test_boxSizes(data) {
            const boxes = createBoxes({ compact: data.compact, width: data.width })
            compare(boxes.implicitWidth, 328)
            for (let i = 0; i < 6; ++i) {
                const b = box(boxes, i)
                compare(b.width, data.boxWidth)
                compare(b.height, data.boxHeight)
                compare(b.x, i * (data.boxWidth + 8))
            }
            const input = findChild(boxes, "code-input")
            compare(input.width, boxes.width)
            compare(input.height, boxes.height)
        }

        function test_fieldDigitLimit_data() {
            return [
                { tag: "letters ignored", limit: 13, typed: "138abc0", pasted: "", text: "1380", caret: 4 },
                { tag: "fourteenth digit refused", limit: 13, typed: "13800138000123", pasted: "", text: "1380013800012", caret: 13 },
                { tag: "mixed paste", limit: 13, typed: "", pasted: "+86 138-0013-8000", text: "8613800138000", caret: 13 },
                { tag: "paste cut to what fits", limit: 6, typed: "", pasted: "12345a", text: "12345", caret: 5 },
                { tag: "paste cut after typed digits", limit: 6, typed: "12", pasted: "3a4b5c6d7", text: "123456", caret: 6 },
                { tag: "no limit: letters", limit: 0, typed: "ab12", pasted: "", text: "ab12", caret: 4 },
                { tag: "no limit: paste", limit: 0, typed: "", pasted: "+86 138-0013-8000 x", text: "+86 138-0013-8000 x", caret: 19 },
                // A phone field knows the chosen country's code: a number pasted with it in front
                // loses it; other pastes keep their digits.
                { tag: "paste with the chosen code", limit: 13, dialCode: "+86", typed: "", pasted: "+86 138-0013-8000", text: "13800138000", caret: 11 },
                { tag: "paste with the code run together", limit: 13, dialCode: "+86", typed: "", pasted: "+8613800138000", text: "13800138000", caret: 11 },
                { tag: "paste with the code after a blank", limit: 13, dialCode: "+86", typed: "", pasted: " +86 13800138000", text: "13800138000", caret: 11 },
                { tag: "paste with a one-digit code", limit: 13, dialCode: "+1", typed: "", pasted: "+1 (202) 555-0123", text: "2025550123", caret: 10 },
                { tag: "paste with the code after typed digits", limit: 13, dialCode: "+86", typed: "139", pasted: "+86 1", text: "1391", caret: 4 },
                { tag: "paste with another code", limit: 13, dialCode: "+86", typed: "", pasted: "+852 6123 4567", text: "85261234567", caret: 11 },
                { tag: "paste with the code inside", limit: 13, dialCode: "+86", typed: "", pasted: "tel: +86 138", text: "86138", caret: 5 },
                { tag: "paste of the code's digits without a plus", limit: 13, dialCode: "+86", typed: "", pasted: "86 138 0013 8000", text: "8613800138000", caret: 13 },
                { tag: "typed plus and code", limit: 13, dialCode: "+86", typed: "+86138", pasted: "", text: "86138", caret: 5 }
            ]
        }
        function test_fieldDigitLimit(data) {
            const field = createTemporaryObject(fieldComponent, window, { digitLimit: data.limit, dialCode: data.dialCode ?? "" })
            field.input.forceActiveFocus()
            type(data.typed)
            if (data.pasted.length > 0)
                paste(data.pasted)
            compare(field.text, data.text)
            compare(field.input.cursorPosition, data.caret)
            compare((field.input.inputMethodHints & Qt.ImhDigitsOnly) !== 0, data.limit > 0)
        }

        // The sign-in card: at most 480 wide and centred, narrow below 700, with the app's name in
        // the interface language.
        function test_authCard_data() {
            return [
                { tag: "wide, Chinese", width: 1280, language: "zh", cardWidth: 480, narrow: false, name: "砺言" },
                { tag: "700, English", width: 700, language: "en", cardWidth: 480, narrow: false, name: "Vantorel" },
                { tag: "699", width: 699, language: "zh", cardWidth: 480, narrow: true, name: "砺言" },
                { tag: "phone, English", width: 390, language: "en", cardWidth: 358, narrow: true, name: "Vantorel" }
            ]
        }
        function test_authCard(data) {
            display.apply(data.language, 1.0)
            const shell = createTemporaryObject(shellComponent, window, { width: data.width, height: 700 })
            waitForRendering(shell)
            const card = findChild(shell, "auth-panel")
            verify(card)
            compare(card.width, data.cardWidth)
            compare(card.x, (data.width - data.cardWidth) / 2)
            compare(card.narrow, data.narrow)
            compare(findChild(card, "auth-panel-name").text, data.name)
        }

        // What does not fit is cut from the pasted digits, never from those already in the field.
        function test_fieldPasteInTheMiddleKeepsTheDigitsAround() {
            const field = createTemporaryObject(fieldComponent, window, { digitLimit: 6 })
            field.input.forceActiveFocus()
            type("1256")
            field.input.cursorPosition = 2
            paste("3a4b5")
            compare(field.text, "123456")
            compare(field.input.cursorPosition, 4)
        }
    }
}
