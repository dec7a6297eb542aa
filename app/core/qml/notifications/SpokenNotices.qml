pragma ComponentBehavior: Bound
import QtQuick

// Notices for a screen reader alone, where the screen shows what happened by itself (a question
// and its answer coming into the live interview): each text given to `tell` becomes a
// notification node of its own that shows as it comes, which a reader announces then, once, as it
// announces a toast. Nothing is drawn. The last few stay, so that a reader still reading one as
// the next comes finds it there: a reader reads what showed after the event, and a node gone by
// then is never heard (several may come at once, a question's and the answers of others). Each is
// told once (NoticeNode): not again as the page shows anew after a dialog page over it, nor as
// the page leaves.
Item {
    id: root

    // How many of the texts told last stay as nodes.
    property int kept: 10

    function tell(text: string): void {
        if (text.length === 0) {
            return
        }
        told.append({ notice: text })
        while (told.count > root.kept) {
            told.remove(0)
        }
    }

    objectName: "spoken-notices"
    width: 1
    height: 1

    ListModel {
        id: told
    }
    Repeater {
        model: told
        delegate: NoticeNode {
            required property string notice
            objectName: "spoken-notice"
            text: notice
        }
    }
}
