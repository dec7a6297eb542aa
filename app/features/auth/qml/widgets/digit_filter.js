.pragma library

// Drops everything but ASCII digits from `field` after a user edit and, past `limit`, the last
// digits of what was just typed or pasted. A user edit leaves the caret right after the inserted
// text, so the overflow is cut from the digits before the caret; the caret stays after the digits
// kept. A validator cannot do this: it refuses a mixed paste whole, where its digits should stay.
//
// `dialCode` ("+86"), when given, is the country code the field's number goes out with: a number
// pasted with that code in front ("+86 138-0013-8000", as contact cards write it) loses it, or the
// code would be sent twice. Other pastes keep their digits.
function keep(field, limit, dialCode) {
    let text = field.text
    let caret = field.cursorPosition
    const codeAt = pastedDialCodeAt(text.slice(0, caret), dialCode)
    if (codeAt >= 0) {
        text = text.slice(0, codeAt) + text.slice(codeAt + dialCode.length)
        caret -= dialCode.length
    }
    const after = text.slice(caret).replace(/[^0-9]/g, "").slice(0, limit)
    const before = text.slice(0, caret).replace(/[^0-9]/g, "").slice(0, limit - after.length)
    if (before + after === field.text && before.length === field.cursorPosition)
        return
    field.text = before + after
    field.cursorPosition = before.length
}

// Where `dialCode` starts in `head` (the text up to the caret) when the text just inserted began
// with it, else -1. The field held digits only before the edit, so a "+" came with the insertion,
// which ends at the caret; what lies before that "+" is the field's digits and the blanks the
// insertion began with.
function pastedDialCodeAt(head, dialCode) {
    if (!dialCode || dialCode.charAt(0) !== "+")
        return -1
    const at = head.indexOf("+")
    if (at < 0 || !/^[0-9]*\s*$/.test(head.slice(0, at)) || head.slice(at, at + dialCode.length) !== dialCode)
        return -1
    return at
}
