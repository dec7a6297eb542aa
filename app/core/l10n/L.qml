pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Picks the form of a text for the active language: L.t("重试", "Retry"). Bindings that call it
// follow a language switch at once, because the language is read inside the call.
QtObject {
    id: root

    readonly property bool zh: Localization.zh
    readonly property string localeName: Localization.localeName

    function t(zhText: string, enText: string): string {
        return root.zh ? zhText : enText
    }

    // A text with a count: one Chinese form; English has a singular for exactly one.
    function count(n: int, zhText: string, enOne: string, enOther: string): string {
        return root.zh ? zhText : (n === 1 ? enOne : enOther)
    }
}
