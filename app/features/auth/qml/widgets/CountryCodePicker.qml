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
Popup {
    id: root

    required property LoginPageServices services
    property bool sheet: false
    // The screen's current choice; marked by its region code.
    property string selectedRegionCode: "CN"

    signal chosen(string regionCode)

    property CountryCodeViewModel viewModel: null
    readonly property string title: L.t("选择国家/地区", "Select country/region")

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
        radius: 16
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
            }
            AppIcon {
                objectName: "country-code-close"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                name: "close"
                size: 20
                color: AppTheme.secondaryText
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.close()
                }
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
            width: parent.width
            height: root.availableHeight - 56 - 44 - 9
            clip: true
            model: root.viewModel ? root.viewModel.filtered : null
            delegate: Rectangle {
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
                color: row.selected ? AppTheme.pageBackground : AppTheme.white
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 20
                    text: L.zh ? row.chineseName : row.englishName
                    font: AppTheme.fixedFont(15, row.selected ? 700 : 500)
                    color: AppTheme.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    text: row.dialCode
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        root.close()
                        root.chosen(row.regionCode)
                    }
                }
            }
        }
    }
}
