pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qt.labs.folderlistmodel
import Velmotin.Core

// The application's own file-open dialog, where the platform has none that Qt reaches (a Linux
// desktop): Qt's stand-in there speaks English only and gives a screen reader unnamed rows it
// cannot press. The C++ side (QuickFileOpenDialog) sets the request and `answer`, opens it and
// waits for the answer: the chosen files, or none when it closed otherwise.
//
// The folder's path as buttons on top (the first, "/", is the root folder), then its folders and
// the files of the requested types, folders first, and the types under the list. A tap on a
// folder (Space, Enter, a screen reader's press) opens it; on a file chooses it (with `multiple`,
// adds it to the choice or takes it out again), a double tap or Enter chooses it and opens it at
// once; "打开" opens the chosen files. Only the list's current row is a stop of the Tab order; the
// arrow keys move through the rows, Backspace goes up a folder.
AdaptiveAppDialog {
    id: root

    required property QtObject answer
    // The request: its title (empty: "选择文件"), the file name extensions it shows (without
    // dots) and whether several files may be chosen.
    property string requestTitle
    property var extensions: []
    property bool multiple: false
    // The folder shown; where the dialog opens.
    property url folder
    // The chosen files' addresses, in the order they were chosen.
    property var chosen: []
    property bool accepted: false

    readonly property var crumbs: root.pathCrumbs(root.folder)

    objectName: "file-open-dialog"
    title: root.requestTitle !== "" ? root.requestTitle : L.t("选择文件", "Choose a file")
    icon: "folder"
    maxWidth: 640
    scrollable: false

    // Set while the list's first row is to take the focus once the folder's rows have come (the
    // dialog opened, or a folder opened from the list); the folder's step in the path holds it
    // meanwhile.
    property bool rowTakesFocus: false
    // The rows pressed, each counted until its click has run: meanwhile the rows stay where they
    // are drawn, whatever other programs do to the folder, so that the release reaches the row
    // the press was aimed at.
    property int pressedRows: 0

    onOpened: {
        root.pressedRows = 0
        root.rowTakesFocus = true
        root.focusCurrentCrumb()
        root.focusFirstRowIfDue()
    }
    onClosed: {
        root.answer.folder = root.folder
        root.answer.finish(root.accepted ? root.chosen.map(address => Qt.resolvedUrl(address)) : [])
    }

    // The crumbs of a folder's path: the root folder ("/", or a drive on Windows) first.
    function pathCrumbs(address: url): var {
        const path = decodeURIComponent(address.toString().replace(/^file:\/\//, ""))
        const parts = path.split("/").filter(part => part !== "")
        const list = []
        let at = ""
        if (path.startsWith("/") && !/^\/[A-Za-z]:/.test(path))
            list.push({ label: "/", name: L.t("根目录", "Root folder"), address: "file:///" })
        for (const part of parts) {
            at += "/" + (/^[A-Za-z]:$/.test(part) ? part : encodeURIComponent(part))
            list.push({ label: part, name: part, address: "file://" + at })
        }
        return list
    }
    function openFolder(address: string, fromList: bool) {
        root.folder = address
        if (!root.multiple)
            root.chosen = []
        root.rowTakesFocus = fromList
        root.focusCurrentCrumb()
    }
    function focusFirstRowIfDue() {
        if (root.rowTakesFocus && files.count > 0 && files.currentItem) {
            root.rowTakesFocus = false
            files.currentItem.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
    // A press is over and its click has run: unless another row is pressed, the rows follow the
    // folder again.
    function releaseRow() {
        root.pressedRows = Math.max(0, root.pressedRows - 1)
    }
    function goUp() {
        if (root.crumbs.length > 1)
            root.openFolder(root.crumbs[root.crumbs.length - 2].address, true)
    }
    // The last crumb (the folder shown) takes the focus while the new folder's rows come.
    function focusCurrentCrumb() {
        const crumb = crumbRepeater.itemAt(crumbRepeater.count - 1)
        if (crumb)
            crumb.forceActiveFocus(Qt.OtherFocusReason)
    }
    function choose(address: string) {
        const at = root.chosen.indexOf(address)
        if (!root.multiple)
            root.chosen = [address]
        else if (at < 0)
            root.chosen = root.chosen.concat([address])
        else
            root.chosen = root.chosen.filter(chosen => chosen !== address)
    }
    function acceptChosen() {
        if (root.chosen.length === 0)
            return
        root.accepted = true
        root.close()
    }
    function sizeText(bytes: real): string {
        if (bytes < 1024)
            return bytes + " B"
        if (bytes < 1024 * 1024)
            return (bytes / 1024).toFixed(1) + " KB"
        return (bytes / 1024 / 1024).toFixed(1) + " MB"
    }

    actions: [
        AppButton {
            objectName: "file-open-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "file-open-accept"
            label: L.t("打开", "Open")
            compact: true
            hasAction: root.chosen.length > 0
            onClicked: root.acceptChosen()
        }
    ]

    Column {
        width: parent.width
        spacing: 12

        Flickable {
            id: crumbView
            objectName: "file-open-path"
            width: parent.width
            height: 36
            clip: true
            contentWidth: crumbRow.width
            boundsBehavior: Flickable.StopAtBounds
            // The end of the path (the folder shown) stays in view.
            contentX: Math.max(0, contentWidth - width)

            Row {
                id: crumbRow
                height: parent.height
                spacing: 2

                Repeater {
                    id: crumbRepeater
                    model: root.crumbs
                    delegate: T.AbstractButton {
                        id: crumb
                        required property var modelData
                        required property int index
                        objectName: "file-open-crumb-" + index
                        // As wide as its name (and arrow) with their padding: the steps stand
                        // side by side in the row.
                        implicitWidth: crumb.implicitContentWidth + crumb.leftPadding + crumb.rightPadding
                        height: crumbRow.height
                        padding: 8
                        focusPolicy: Qt.StrongFocus
                        text: crumb.modelData.label
                        Accessible.name: crumb.modelData.name
                        onClicked: root.openFolder(crumb.modelData.address, false)
                        background: Rectangle {
                            radius: 8
                            color: crumb.down ? AppTheme.border : (crumb.hovered ? AppTheme.pageBackground : "transparent")
                            FocusRing { control: crumb; controlRadius: 8; shown: crumb.visualFocus }
                        }
                        contentItem: Row {
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: crumb.index > 0
                                name: "chevron_right"
                                size: 14
                                color: AppTheme.mutedText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: crumb.text
                                font: AppTheme.fixedFont(14, crumb.index === root.crumbs.length - 1 ? 600 : 400)
                                color: AppTheme.ink
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 320
            radius: 12
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border

            ListView {
                id: files
                objectName: "file-open-list"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                onCountChanged: {
                    if (files.currentIndex < 0 && files.count > 0)
                        files.currentIndex = 0
                }
                onCurrentItemChanged: root.focusFirstRowIfDue()
                Accessible.role: Accessible.List
                Accessible.name: root.crumbs.length > 0 ? root.crumbs[root.crumbs.length - 1].name : ""
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace) {
                        event.accepted = true
                        root.goUp()
                    }
                }
                ScrollBar.vertical: AppScrollBar {
                    Accessible.name: L.t("滚动", "Scroll")
                }

                // The folder's entries as the list shows them: a change of the folder by another
                // program inserts and removes rows one by one (the listing itself rebuilds every
                // row from the first change on), and waits while a row is pressed.
                model: SteadyRows {
                    id: rows
                    keyRole: "fileUrl"
                    held: root.pressedRows > 0
                    source: FolderListModel {
                        id: folderModel
                        folder: root.folder
                        nameFilters: root.extensions.map(extension => "*." + extension)
                        caseSensitive: false
                        showDirsFirst: true
                        showDotAndDotDot: false
                        showHidden: false
                        sortCaseSensitive: false
                    }
                }

                delegate: T.ItemDelegate {
                    id: row
                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    required property real fileSize
                    readonly property string address: row.fileUrl.toString()
                    readonly property bool isChosen: !row.fileIsDir && root.chosen.indexOf(row.address) >= 0

                    objectName: "file-open-row-" + row.fileName
                    width: ListView.view ? ListView.view.width : 0
                    height: 44
                    // Only the current row is a stop of the Tab order: Tab comes into the list on
                    // it and leaves the list from it. A row keeps its stop while it has the focus
                    // (the list read anew under it moves the current row elsewhere meanwhile): Qt
                    // refuses to take the focused item out of the Tab order.
                    focusPolicy: row.ListView.isCurrentItem || row.activeFocus ? Qt.StrongFocus : Qt.ClickFocus
                    hoverEnabled: true
                    text: row.fileName
                    Accessible.name: row.fileName
                    Accessible.description: row.fileIsDir ? L.t("文件夹", "Folder") : root.sizeText(row.fileSize)
                    Accessible.selectable: !row.fileIsDir
                    Accessible.selected: row.isChosen

                    onPressedChanged: {
                        if (row.pressed)
                            root.pressedRows += 1
                        else
                            Qt.callLater(() => root.releaseRow())
                    }
                    onClicked: {
                        files.currentIndex = row.index
                        if (row.fileIsDir)
                            root.openFolder(row.address, true)
                        else
                            root.choose(row.address)
                    }
                    onDoubleClicked: if (!row.fileIsDir) root.acceptChosen()
                    Keys.onReturnPressed: row.openNow()
                    Keys.onEnterPressed: row.openNow()
                    onActiveFocusChanged: if (row.activeFocus) files.currentIndex = row.index

                    // Enter: a folder opens, a file is chosen (with `multiple`, added) and the
                    // choice opened.
                    function openNow() {
                        if (row.fileIsDir) {
                            root.openFolder(row.address, true)
                            return
                        }
                        if (!row.isChosen)
                            root.choose(row.address)
                        root.acceptChosen()
                    }

                    background: Rectangle {
                        color: row.isChosen ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.12)
                                            : (row.down ? AppTheme.border : (row.hovered ? AppTheme.pageBackground : "transparent"))
                        FocusRing { control: row; controlRadius: 0; shown: row.visualFocus; x: 1; y: 1; width: row.width - 2; height: row.height - 2 }
                    }
                    contentItem: Item {
                        AppIcon {
                            id: kind
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.fileIsDir ? "folder" : "document"
                            size: 18
                            color: row.fileIsDir ? AppTheme.accent : AppTheme.secondaryText
                        }
                        Text {
                            anchors.left: kind.right
                            anchors.leftMargin: 10
                            anchors.right: size.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.fileName
                            elide: Text.ElideMiddle
                            font: AppTheme.fixedFont(14, row.isChosen ? 600 : 400)
                            color: AppTheme.ink
                        }
                        Text {
                            id: size
                            anchors.right: mark.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.fileIsDir ? "" : root.sizeText(row.fileSize)
                            font: AppTheme.fixedFont(12)
                            color: AppTheme.secondaryText
                        }
                        AppIcon {
                            id: mark
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.fileIsDir ? "chevron_right" : "check"
                            size: 16
                            color: row.fileIsDir ? AppTheme.mutedText : AppTheme.accent
                            opacity: row.fileIsDir || row.isChosen ? 1 : 0
                        }
                    }
                }
            }

            Text {
                objectName: "file-open-empty"
                visible: folderModel.status === FolderListModel.Ready && rows.count === 0
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L.t("这个文件夹里没有可选的文件", "Nothing to choose in this folder")
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Text {
            objectName: "file-open-types"
            width: parent.width
            wrapMode: Text.Wrap
            text: L.t("可选类型：", "File types: ") + root.extensions.map(extension => "." + extension).join(L.t("、", ", "))
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
