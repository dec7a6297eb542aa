pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// What a screen reader reads of a dialog or sheet: the popup's own node is announced by `title`,
// and every text of `body` is read as it is shown. Qt leaves both out: a Popup's node has no name
// (and `Accessible` cannot be attached to the Popup itself, only to the item it draws in), and a
// Text has no node of its own until it is given one. A Text inside a control is read by that
// control's name, and one that sets its own name or `Accessible.ignored` keeps it.
QtObject {
    id: reading

    required property T.Popup popup
    property string title
    // The part of the popup whose texts are read (its body, not the header or the actions).
    property Item body

    readonly property Connections showing: Connections {
        target: reading.popup
        function onAboutToShow() {
            reading.nameThePopup()
            reading.readTextsUnder(reading.body)
        }
    }

    onTitleChanged: reading.nameThePopup()
    Component.onCompleted: reading.nameThePopup()

    function nameThePopup(): void {
        // The item a popup draws in holds its content item.
        const drawn = reading.popup && reading.popup.contentItem ? reading.popup.contentItem.parent : null
        if (drawn)
            drawn.Accessible.name = reading.title
    }

    // A shown text as a reader hears it: without the tags of styled or rich text.
    function plain(text: string, format: int): string {
        if (format === Text.PlainText || (format === Text.AutoText && !/<[^>]+>/.test(text)))
            return text
        return text.replace(/<br\s*\/?>/gi, "\n").replace(/<[^>]*>/g, "").replace(/&nbsp;/g, " ")
                   .replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"").replace(/&amp;/g, "&")
    }

    function readTextsUnder(item: Item): void {
        if (!item)
            return
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child instanceof Text) {
                const text = child
                if (!text.Accessible.ignored && text.Accessible.name === "") {
                    text.Accessible.role = Accessible.StaticText
                    text.Accessible.name = Qt.binding(() => reading.plain(text.text, text.textFormat))
                }
            } else if (!(child instanceof T.Control)) {
                reading.readTextsUnder(child)
            }
        }
    }
}
