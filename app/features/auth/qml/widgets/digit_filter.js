.pragma library

// Drops everything but ASCII digits from `field` after a user edit and, past `limit`, the last
// digits of what was just typed or pasted. A user edit leaves the caret right after the inserted
// text, so the overflow is cut from the digits before the caret; the caret stays after the digits
// kept. A validator cannot do this: it refuses a mixed paste whole, where its digits should stay.
function keep(field, limit) {
    const text = field.text
    const caret = field.cursorPosition
    const after = text.slice(caret).replace(/[^0-9]/g, "").slice(0, limit)
    const before = text.slice(0, caret).replace(/[^0-9]/g, "").slice(0, limit - after.length)
    if (before.length === caret && before.length + after.length === text.length)
        return
    field.text = before + after
    field.cursorPosition = before.length
}
