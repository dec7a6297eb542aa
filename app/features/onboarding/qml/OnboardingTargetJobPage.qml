pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The flow's second step: the job the interview is for, as a pasted or typed job description,
// up to three screenshots of it (picked, pasted or dropped on the box) or one of six common jobs.
// Every change goes to the flow; "开始准备" starts its analysis. Chinese in both languages.
FocusScope {
    id: root

    required property OnboardingFlowViewModel flow
    // Drops and the page-wide paste count only while the page's route is the current one.
    property bool routeCurrent: true
    readonly property alias pageState: pageState
    readonly property bool twoColumns: OnboardingKit.twoColumns(root.Window.width, root.Window.height)
    readonly property int imageCount: pageState.images.length
    // The one-column page keeps its free line only when there is room for it.
    readonly property bool freeLineShown: root.twoColumns || root.height >= 320
    // Whether the box's selection is a place to paste at; until the box has had a caret, a paste
    // from elsewhere goes to the end.
    property bool selectionValid: false
    property bool dragging: false

    objectName: "onboarding-target-job-page"
    // A screen reader names the step by its title as the focus comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: "你要面什么岗位？"
    focus: true
    clip: true
    Component.onCompleted: {
        jdText.text = root.flow.jdDraft
        root.selectionValid = false
        root.forceActiveFocus()
    }

    OnboardingTargetJobPageState {
        id: pageState
        flow: root.flow
        anchor: root
        onTextPasted: (text, fromBox) => {
            if (fromBox)
                jdText.paste()
            else
                root.pasteIntoJdBox(text)
        }
        onMessage: text => snack.show(text)
        onChanged: root.syncDraft()
    }

    // The page-wide paste: reaches the page even when no field has focus. The box answers the key
    // itself first (below), so this only runs for the rest of the page.
    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: root.routeCurrent && root.visible
        context: Qt.WindowShortcut
        onActivated: pageState.paste(false)
    }

    Rectangle {
        anchors.fill: parent
        color: OnboardingKit.paper
    }

    Flickable {
        id: scroller
        objectName: "onboarding-target-job-scroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: root.twoColumns ? parent.bottom : bottomActions.top
        interactive: !root.twoColumns
        contentWidth: width
        // Always scrollable in one column: the box takes the rest of the visible area.
        contentHeight: root.twoColumns ? height : Math.max(height + 1, jdBox.y + jdBox.minHeight + 2)
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        Item {
            id: content
            width: scroller.width
            height: root.twoColumns ? scroller.height : scroller.contentHeight

            readonly property real pad: root.twoColumns ? 48 : 20
            readonly property real area: Math.min(width - 2 * pad, root.twoColumns ? 1080 : 560)
            readonly property real startX: (width - area) / 2
            readonly property real gap: 64
            readonly property real column: root.twoColumns ? (area - gap) / 2 : area
            readonly property real rightX: root.twoColumns ? startX + column + gap : startX

            // A tap outside the box takes the keyboard focus away from the box.
            MouseArea {
                anchors.fill: parent
                onClicked: root.clearFocus()
            }

            Column {
                id: intro
                objectName: "onboarding-target-job-intro"
                x: content.startX
                y: root.twoColumns ? Math.max(content.pad, (content.height - height) / 2) : 20
                width: content.column
                spacing: 0

                ResumePill {
                    id: pill
                    visible: root.flow.resumeFileName !== ""
                }
                Item { width: 1; height: pill.visible ? 20 : 0 }
                OnboardingTitle {
                    objectName: "onboarding-target-job-title"
                    width: parent.width
                    lead: "你要面"
                    parts: [{ text: "什么岗位", marked: true }, { text: "？", marked: false }]
                    size: 54
                }
                Item { width: 1; height: 16 }
                Text {
                    width: parent.width
                    text: "没有 JD？点一个常见岗位"
                    color: OnboardingKit.muted
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 14 * AppTheme.fontScale
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 12 }
                Grid {
                    id: presetGrid
                    width: parent.width
                    columns: 2
                    columnSpacing: 10
                    rowSpacing: 10

                    Repeater {
                        model: pageState.presets
                        delegate: PresetTile {}
                    }
                }
            }

            Item {
                id: labelRow
                x: content.rightX
                y: root.twoColumns ? content.pad : intro.y + intro.height + 28
                width: content.column
                height: Math.max(label.implicitHeight, uploadLink.implicitHeight)

                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: "岗位 JD"
                    color: OnboardingKit.ink
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 15 * AppTheme.fontScale
                    font.weight: Font.Bold
                }
                T.AbstractButton {
                    id: uploadLink
                    objectName: "onboarding-upload-link"
                    readonly property bool full: root.imageCount >= 3
                    readonly property color tint: full ? OnboardingKit.muted : OnboardingKit.action
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.imageCount === 0 ? "上传截图" : "上传截图 " + root.imageCount + "/3"
                    Accessible.name: text
                    enabled: !full
                    focusPolicy: Qt.TabFocus
                    padding: 4
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
                    onClicked: pageState.pickImage()

                    HoverHandler { cursorShape: uploadLink.full ? Qt.ArrowCursor : Qt.PointingHandCursor }
                    background: FocusRing { control: uploadLink; shown: uploadLink.visualFocus }
                    contentItem: Row {
                        spacing: 4
                        AppIcon {
                            name: "screenshot"
                            size: 16
                            color: uploadLink.tint
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "onboarding-upload-link-text"
                            text: uploadLink.text
                            color: uploadLink.tint
                            font.family: AppTheme.sansFamily
                            font.pixelSize: 14 * AppTheme.fontScale
                            font.weight: Font.Medium
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                    }
                }
            }

            Rectangle {
                id: jdBox
                objectName: "onboarding-jd-box"
                readonly property real minHeight: root.imageCount > 0 ? 220 : 140
                x: content.rightX
                y: labelRow.y + labelRow.height + 12
                width: content.column
                height: root.twoColumns
                        ? Math.max(minHeight, twoColumnActions.y - 20 - y)
                        : Math.max(minHeight, scroller.height - y - 2)
                radius: 16
                color: "white"
                border.width: root.dragging ? 2 : 1
                border.color: root.dragging ? OnboardingKit.markerAccent : (jdText.activeFocus ? OnboardingKit.ink : OnboardingKit.border)

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.IBeamCursor
                    onClicked: jdText.forceActiveFocus()
                }

                DropArea {
                    objectName: "onboarding-jd-drop"
                    anchors.fill: parent
                    enabled: root.routeCurrent
                    onEntered: drag => {
                        drag.accept(Qt.CopyAction)
                        root.dragging = true
                    }
                    onExited: root.dragging = false
                    onDropped: drop => {
                        root.dragging = false
                        drop.accept(Qt.CopyAction)
                        pageState.dropUrls(drop.urls)
                    }
                    onEnabledChanged: if (!enabled) root.dragging = false
                }

                Flickable {
                    id: jdScroll
                    objectName: "onboarding-jd-scroll"
                    x: 16
                    y: 14
                    width: parent.width - 32
                    height: parent.height - 28 - (thumbs.visible ? thumbs.height + 12 : 0)
                    contentWidth: width
                    contentHeight: jdText.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    // The templates draw no placeholder of their own.
                    Text {
                        visible: jdText.text === "" && jdText.preeditText === ""
                        x: jdText.leftPadding
                        y: jdText.topPadding
                        width: jdScroll.width - jdText.leftPadding - jdText.rightPadding
                        text: jdText.placeholderText
                        font: jdText.font
                        color: OnboardingKit.muted
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                    T.TextArea {
                        id: jdText
                        objectName: "onboarding-jd-text"
                        width: jdScroll.width
                        // The whole text, and at least the visible area, so a tap anywhere in it
                        // places the caret.
                        height: Math.max(contentHeight + topPadding + bottomPadding, jdScroll.height)
                        padding: 0
                        wrapMode: TextEdit.Wrap
                        color: OnboardingKit.body
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 15 * AppTheme.fontScale
                        selectByMouse: true
                        // A paste from elsewhere on the page lands at the selection the box keeps.
                        persistentSelection: true
                        placeholderText: "粘贴 JD 文字或截图"
                        Accessible.name: "岗位 JD"
                        onTextChanged: if (root.flow.jdDraft !== text) root.flow.updateJdDraft(text)
                        onActiveFocusChanged: if (activeFocus) root.selectionValid = true
                        // The paste key in the box goes through the page: blank clipboard text is
                        // never pasted, a clipboard picture is attached instead.
                        Keys.onPressed: event => {
                            if (event.matches(StandardKey.Paste)) {
                                event.accepted = true
                                pageState.paste(true)
                            }
                        }
                        onCursorRectangleChanged: {
                            if (cursorRectangle.y < jdScroll.contentY)
                                jdScroll.contentY = cursorRectangle.y
                            else if (cursorRectangle.y + cursorRectangle.height > jdScroll.contentY + jdScroll.height)
                                jdScroll.contentY = cursorRectangle.y + cursorRectangle.height - jdScroll.height
                        }
                    }
                }

                Row {
                    id: thumbs
                    objectName: "onboarding-jd-thumbnails"
                    x: 16
                    y: parent.height - 14 - height
                    height: 104
                    spacing: 10
                    visible: root.imageCount > 0

                    Repeater {
                        model: pageState.images
                        delegate: Thumbnail {}
                    }
                    T.AbstractButton {
                        id: addTile
                        objectName: "onboarding-add-image"
                        visible: root.imageCount < 3
                        width: 72
                        height: 104
                        text: "再加一张"
                        Accessible.name: text
                        focusPolicy: Qt.TabFocus
                        onClicked: pageState.pickImage()

                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: 10
                            color: OnboardingKit.paper
                            border.width: 1
                            border.color: OnboardingKit.border
                            FocusRing { control: addTile; shown: addTile.visualFocus }
                        }
                        contentItem: Column {
                            spacing: 6
                            topPadding: (addTile.height - 20 - 6 - addLabel.implicitHeight) / 2
                            AppIcon {
                                name: "add"
                                size: 20
                                color: OnboardingKit.muted
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Text {
                                id: addLabel
                                text: addTile.text
                                color: OnboardingKit.muted
                                font.family: AppTheme.sansFamily
                                font.pixelSize: 12 * AppTheme.fontScale
                                anchors.horizontalCenter: parent.horizontalCenter
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            // The two-column page's actions sit at the bottom of the right column.
            Item {
                id: twoColumnActions
                x: content.rightX
                y: content.height - content.pad - height
                width: content.column
                height: root.twoColumns ? actions.implicitHeight : 0
            }
        }
    }

    // The one-column page keeps its actions below the scrolling area, 12 px above the bottom.
    Item {
        id: bottomActions
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: root.twoColumns ? 0 : actions.implicitHeight + 12
    }

    Column {
        id: actions
        objectName: "onboarding-target-job-actions"
        parent: root.twoColumns ? twoColumnActions : bottomActions
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.bottom: parent ? parent.bottom : undefined
        spacing: 12

        OnboardingFreeLine {
            objectName: "onboarding-free-line"
            width: parent.width
            visible: root.freeLineShown
            lead: "贴上 JD，"
            highlight: "免费分析"
            rest: "这个岗位重点考什么"
        }
        Text {
            objectName: "onboarding-jd-error"
            width: parent.width
            visible: root.flow.jdError !== ""
            text: root.flow.jdError
            color: OnboardingKit.error
            font.family: AppTheme.sansFamily
            font.pixelSize: 13 * AppTheme.fontScale
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OnboardingPrimaryButton {
            id: startButton
            objectName: "onboarding-start"
            width: parent.width
            label: "开始准备"
            hasAction: root.flow.canSubmitJd
            busy: root.flow.submittingJd
            onClicked: {
                root.clearFocus()
                pageState.submit()
            }
        }
    }

    // The page's snack bar: a short message at the bottom, while the page is shown.
    Rectangle {
        id: snack
        objectName: "onboarding-target-job-snack"
        property string text
        function show(message: string) {
            snack.text = message
            snack.visible = true
            snackTimer.restart()
        }
        visible: false
        z: 10
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(snackText.implicitWidth + 32, root.width - 32)
        height: snackText.height + 24
        radius: 10
        color: OnboardingKit.ink

        Timer { id: snackTimer; interval: 4000; onTriggered: snack.visible = false }
        Text {
            id: snackText
            objectName: "onboarding-target-job-snack-text"
            x: 16
            y: 12
            width: snack.width - 32
            text: snack.text
            color: OnboardingKit.paper
            font.family: AppTheme.sansFamily
            font.pixelSize: 14 * AppTheme.fontScale
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: snack.text
        }
    }

    // Takes the keyboard focus from the box (ending its input method's composition); the page keeps
    // it for its paste key. The box by name: Qt 6.4's ahead-of-time compiler crashes on a property
    // write through the window's active focus item.
    function clearFocus() {
        jdText.focus = false
        root.forceActiveFocus()
    }

    // The box follows the flow's draft when it changes elsewhere (a preset): the whole text
    // replaced, caret at the start, scrolled to the top. Typing leaves it alone: the draft already
    // equals the box's text.
    function syncDraft() {
        if (jdText.text === root.flow.jdDraft)
            return
        jdText.text = root.flow.jdDraft
        jdText.cursorPosition = 0
        root.selectionValid = true
        jdScroll.contentY = 0
    }

    // Clipboard text from outside the box: replaces its selection (or goes to the end), with the
    // caret after it, and the box takes focus.
    function pasteIntoJdBox(text: string) {
        let start = jdText.length
        let end = jdText.length
        if (root.selectionValid) {
            start = jdText.selectionStart
            end = jdText.selectionEnd
        }
        jdText.remove(start, end)
        jdText.insert(start, text)
        jdText.cursorPosition = start + text.length
        root.flow.updateJdDraft(jdText.text)
        jdText.forceActiveFocus()
    }

    component ResumePill: T.AbstractButton {
        id: pillButton
        objectName: "onboarding-resume-pill"
        readonly property int status: pageState.resumeStatus
        readonly property bool failed: status === OnboardingTargetJobPageState.ImportFailed
        readonly property string statusText: {
            switch (status) {
            case OnboardingTargetJobPageState.ImportFailed: return "导入失败"
            case OnboardingTargetJobPageState.Importing: return "正在导入"
            case OnboardingTargetJobPageState.Analysing: return "正在免费分析"
            case OnboardingTargetJobPageState.Analysed: return "分析好了"
            case OnboardingTargetJobPageState.AnalysisFailed: return "分析失败"
            }
            return ""
        }
        width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
        // Icon, name and status at their natural widths; the name gives way when the column is narrower.
        implicitWidth: 28 + 22 + fileName.implicitWidth + (statusRow.visible ? 6 + statusRow.implicitWidth : 0)
        implicitHeight: 36
        enabled: failed
        focusPolicy: failed ? Qt.TabFocus : Qt.NoFocus
        text: root.flow.resumeFileName + (statusText !== "" ? " " + statusText : "") + (failed ? " 重新导入" : "")
        Accessible.name: text
        onClicked: pageState.restartImport()

        HoverHandler { cursorShape: pillButton.failed ? Qt.PointingHandCursor : Qt.ArrowCursor }
        background: Rectangle {
            radius: height / 2
            color: "white"
            border.width: 1
            border.color: OnboardingKit.border
            FocusRing { control: pillButton; shown: pillButton.visualFocus }
        }
        contentItem: Item {
            Row {
                id: pillRow
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                width: Math.min(implicitWidth, pillButton.width - 28)

                AppIcon {
                    name: "document"
                    size: 16
                    color: OnboardingKit.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: fileName
                    text: root.flow.resumeFileName
                    color: OnboardingKit.ink
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 13 * AppTheme.fontScale
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    width: Math.min(implicitWidth, Math.max(40, pillButton.width - 28 - 22 - statusRow.width - 6))
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                Row {
                    id: statusRow
                    objectName: "onboarding-resume-pill-status"
                    spacing: 4
                    visible: pillButton.statusText !== ""
                    anchors.verticalCenter: parent.verticalCenter

                    Spinner {
                        visible: pillButton.status === OnboardingTargetJobPageState.Importing
                                 || pillButton.status === OnboardingTargetJobPageState.Analysing
                        size: 12
                        color: OnboardingKit.markerAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AppIcon {
                        visible: pillButton.status === OnboardingTargetJobPageState.Analysed
                        name: "check_circle"
                        size: 14
                        color: "#16A34A"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: pillButton.statusText
                        color: pillButton.failed ? OnboardingKit.error : OnboardingKit.muted
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 12 * AppTheme.fontScale
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.ignored: true
                    }
                    Text {
                        visible: pillButton.failed
                        text: "重新导入"
                        color: OnboardingKit.action
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 12 * AppTheme.fontScale
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    component PresetTile: T.AbstractButton {
        id: tile
        required property var modelData
        readonly property bool selected: root.flow.selectedPresetId === tile.modelData.id
        objectName: "onboarding-preset-" + tile.modelData.id
        width: (presetGrid.width - presetGrid.columnSpacing) / 2
        implicitHeight: 48
        text: tile.modelData.label
        checkable: false
        // One job among the six, chosen or not: a radio button, whose state screen readers speak
        // (Qt 6.4 overwrites a control's Accessible.role; the control declares the one it reads as).
        readonly property int accessibleRole: Accessible.RadioButton
        Accessible.name: tile.modelData.label
        Accessible.checkable: true
        checked: tile.selected
        Accessible.checked: tile.selected
        Accessible.selectable: true
        Accessible.selected: tile.selected
        focusPolicy: Qt.TabFocus
        onClicked: root.flow.selectPresetById(tile.modelData.id)

        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: tile.selected ? OnboardingKit.ink : "white"
            border.width: tile.selected ? 0 : 1
            border.color: OnboardingKit.border
            FocusRing { control: tile; shown: tile.visualFocus }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, tile.width - 20)
                spacing: 6
                AppIcon {
                    visible: tile.selected
                    name: "check"
                    size: 16
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "onboarding-preset-label"
                    width: Math.min(implicitWidth, tile.width - 20 - (tile.selected ? 22 : 0))
                    height: 24
                    text: tile.modelData.label
                    color: tile.selected ? "white" : OnboardingKit.ink
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 15 * AppTheme.fontScale
                    font.weight: Font.Medium
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
            }
        }
    }

    component Thumbnail: Item {
        id: thumb
        required property var modelData
        objectName: "onboarding-jd-thumbnail"
        width: 72
        height: 104

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: OnboardingKit.hairline
            clip: true

            Image {
                id: picture
                objectName: "onboarding-jd-thumbnail-image"
                anchors.fill: parent
                source: thumb.modelData.source
                // Decoded only at the thumbnail's physical width, never at full size.
                sourceSize.width: Math.round(72 * Screen.devicePixelRatio)
                fillMode: Image.PreserveAspectCrop
                // Cached: a thumbnail made again for a new upload state shows its picture at once.
                asynchronous: true
                Accessible.ignored: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                name: "no_camera"
                size: 24
                color: OnboardingKit.muted
            }
            Rectangle {
                anchors.fill: parent
                visible: thumb.modelData.uploading
                color: Qt.rgba(1, 1, 1, 0.7)
                Spinner {
                    objectName: "onboarding-jd-thumbnail-uploading"
                    anchors.centerIn: parent
                    size: 18
                    color: OnboardingKit.markerAccent
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: thumb.modelData.failed ? 1.5 : 1
            border.color: thumb.modelData.failed ? OnboardingKit.error : OnboardingKit.border
        }
        T.AbstractButton {
            id: removeButton
            objectName: "onboarding-jd-thumbnail-remove"
            x: parent.width - width + 6
            y: -6
            width: 22
            height: 22
            text: "删除这张截图"
            Accessible.name: text
            focusPolicy: Qt.TabFocus
            onClicked: root.flow.removeJdImage(thumb.modelData.localId)

            background: Rectangle {
                radius: width / 2
                color: OnboardingKit.ink
                border.width: 1.5
                border.color: "white"
                FocusRing { control: removeButton; shown: removeButton.visualFocus }
            }
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 12
                    color: "white"
                }
            }
        }
    }
}
