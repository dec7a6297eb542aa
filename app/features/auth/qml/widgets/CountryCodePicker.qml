pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Auth

// The dial-code picker: a dialog (440 × 520) on wider windows, a bottom sheet (72 % of the
// height) on compact ones. Each opening creates its own list view model, so it starts with an
// empty search and the full list. Emits chosen(regionCode) with the tapped entry; closing it any other
// way emits nothing.
//
// Access: a dialog named by its title; takes the keyboard focus while open (Escape closes it); its
// close button is named "Close"; each entry is an ItemDelegate named by its name and dial code,
// reached by Tab and chosen by Space or Enter.
AppPopup {
    id: root

    required property LoginPageServices services
    property bool sheet: false
    // The screen's current choice; marked by its region code.
    property string selectedRegionCode: "CN"

    signal chosen(string regionCode)

    property CountryCodeViewModel viewModel: null
    readonly property string title: L.t("选择国家/地区", "Select country/region")
    // A screen reader announces the picker by its title.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title
    }
    // The card's corner radius: the list ends this far above the card's bottom, so that its
    // square rows leave the rounded corners drawn.
    readonly property int cornerRadius: 16

    objectName: root.sheet ? "country-code-sheet" : "country-code-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: root.sheet ? (parent ? parent.width : 0) : Math.min(440, (parent ? parent.width : 0) - 32)
    height: root.sheet ? (parent ? parent.height * 0.72 : 0) : Math.min(520, (parent ? parent.height : 0) - 32)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (root.sheet ? parent.height - height : (parent.height - height) / 2) : 0

    onAboutToShow: {
        root.viewModel = root.services.createCountryCodeViewModel()
        search.text = ""
    }
    // Focused in the dialog only: in the sheet the keyboard would pop up over the list.
    onOpened: if (!root.sheet) search.input.forceActiveFocus()
    onClosed: root.viewModel = null

    background: Rectangle {
        color: AppTheme.white
        radius: root.cornerRadius
    }

    contentItem: Column {
        Item {
            width: parent.width
            height: 56
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 20
                text: root.title
                font: AppTheme.fixedFont(17, 600)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
            AppIconButton {
                objectName: "country-code-close"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                iconName: "close"
                toolTip: L.t("关闭", "Close")
                onClicked: root.close()
            }
        }
        AuthTextField {
            id: search
            objectName: "country-code-search"
            x: 16
            width: parent.width - 32
            hint: root.title
            leadingIcon: "search"
            showErrorSlot: false
            onTextChanged: if (root.viewModel) root.viewModel.search(search.text)
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
        ListView {
            id: list
            objectName: "country-code-list"
            // A list to screen readers: they count a row's place among the countries.
            Accessible.role: Accessible.List
            Accessible.name: L.t("国家/地区", "Countries/regions")
            width: parent.width
            height: root.availableHeight - 56 - 44 - 9 - root.cornerRadius
            clip: true
            model: root.viewModel ? root.viewModel.filtered : null
            // Rows beyond the view are made as they scroll in, not ahead in the background: a
            // search resets the list, and a row still being made for the old list then cannot be
            // given up cleanly (Qt warns of an index out of range).
            cacheBuffer: 0
            // The keys go from the row with the focus (the list's current row follows it, however
            // it came there): Up and Down a row, Home and End to the ends, Page Up and Page Down
            // as many rows as the list shows whole. The row reached takes the focus, shown.
            Keys.onPressed: event => {
                const row = list.itemAtIndex(list.currentIndex)
                const page = Math.max(1, Math.floor(list.height / (row ? row.height : 44)))
                const to = {
                    [Qt.Key_Up]: list.currentIndex - 1,
                    [Qt.Key_Down]: list.currentIndex + 1,
                    [Qt.Key_Home]: 0,
                    [Qt.Key_End]: list.count - 1,
                    [Qt.Key_PageUp]: list.currentIndex - page,
                    [Qt.Key_PageDown]: list.currentIndex + page
                }[event.key]
                if (to === undefined || (event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier || list.count === 0)
                    return
                event.accepted = true
                list.focusRow(Math.max(0, Math.min(list.count - 1, to)))
            }

            // The row takes the focus before it is the current row: made current first, it would
            // get the focus from the list, for no reason the focus ring shows.
            function focusRow(index: int) {
                list.positionViewAtIndex(index, ListView.Contain)
                const row = list.itemAtIndex(index)
                if (row)
                    row.forceActiveFocus(Qt.TabFocusReason)
                else
                    list.currentIndex = index
            }

            delegate: T.ItemDelegate {
                id: row
                required property int index
                required property string dialCode
                required property string englishName
                required property string chineseName
                required property string regionCode
                readonly property bool selected: row.regionCode === root.selectedRegionCode
                objectName: "country-row-" + row.regionCode
                width: list.width
                height: 44
                padding: 0
                focusPolicy: Qt.TabFocus
                text: L.zh ? row.chineseName : row.englishName
                Accessible.name: row.text + " " + row.dialCode
                Accessible.selectable: true
                Accessible.selected: row.selected

                function choose() {
                    root.close()
                    root.chosen(row.regionCode)
                }
                onClicked: row.choose()
                onActiveFocusChanged: if (row.activeFocus) list.currentIndex = row.index

                background: Rectangle {
                    color: row.selected || row.down ? AppTheme.pageBackground : AppTheme.white
                    FocusRing {
                        control: row
                        controlRadius: 0
                        x: 3
                        y: 3
                        width: row.width - 6
                        height: row.height - 6
                        shown: row.visualFocus
                    }
                }
                contentItem: Item {}

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 20
                    text: row.text
                    font: AppTheme.fixedFont(15, row.selected ? 700 : 500)
                    color: AppTheme.ink
                    Accessible.ignored: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    text: row.dialCode
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                    Accessible.ignored: true
                }
            }
        }
    }
}
