pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The running transcript, followed at its end while the user is there; the transcription status
// as an amber notice, or the green "transcribing" mark while all is well.
// `lines` is a list model with the roles lineText, secondaryText and speaker
// (CopilotTranscriptRowModel): a line that grows changes in place and keeps the list where it is.
Item {
    id: root

    property var lines: null
    readonly property int lineCount: root.lines ? root.lines.count : 0
    // id ":" text length of each line: a new line or a growing one moves the list.
    property string signature
    property bool live: false
    property string problemText
    property bool transcribing: false
    property string emptyText
    // Offers the close button ("收起对话记录" in both languages), which emits closeRequested.
    property bool closable: false

    signal closeRequested()

    property string lastSignature

    objectName: "desktop-transcript-column"

    onSignatureChanged: {
        if (root.signature !== root.lastSignature) {
            root.lastSignature = root.signature
            // Lay the changed lines out now: the follow scroll reads the new content height.
            list.forceLayout()
            follow.markContentChanged()
        }
    }
    Component.onCompleted: {
        root.lastSignature = root.signature
        if (root.lineCount > 0) {
            follow.markContentChanged()
        }
    }
    Component.onDestruction: follow.dispose()

    FollowTailController {
        id: follow
        objectName: "desktop-transcript-follow"
        list: list
    }

    Item {
        id: header
        width: root.width
        height: 24
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("对话记录", "Transcript")
            font.family: AppTheme.titleSmall.family
            font.pixelSize: AppTheme.titleSmall.pixelSize
            font.weight: Font.DemiBold
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AppIconButton {
            id: closeButton
            objectName: "copilot-desktop-transcript-close"
            visible: root.closable
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconColor: AppTheme.ink
            toolTip: "收起对话记录"
            onClicked: root.closeRequested()
        }
        Row {
            objectName: "desktop-transcribing"
            anchors.right: root.closable ? closeButton.left : parent.right
            anchors.rightMargin: root.closable ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            visible: root.transcribing
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: "#1F8A4C"
            }
            Text {
                text: L.t("转写正常", "Transcribing")
                font: AppTheme.labelMedium
                color: "#1F8A4C"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Rectangle {
        id: notice
        objectName: "desktop-transcript-notice"
        anchors.top: header.bottom
        anchors.topMargin: visible ? 10 : 0
        width: root.width
        height: visible ? noticeText.implicitHeight + 16 : 0
        visible: root.problemText.length > 0
        radius: 10
        color: "#FFF4DF"
        border.width: 1
        border.color: "#F2D39B"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.problemText
        Text {
            id: noticeText
            objectName: "desktop-transcript-notice-text"
            x: 10
            y: 8
            width: parent.width - 20
            text: root.problemText
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: "#8A5A00"
        }
    }

    Text {
        anchors.top: notice.bottom
        anchors.topMargin: 16
        width: root.width
        visible: root.lineCount === 0
        text: root.emptyText
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The lines, read as a sighted user reads them: one stop of the Tab order, on the line that is
    // current (the newest, while the keyboard is elsewhere); Up and Down go from line to line. A
    // line is read by who spoke and what was said (its translation as its description), as a label
    // is: there is nothing to press on it.
    ListView {
        id: list
        objectName: "desktop-transcript-list"
        // 4 wider on each side than the lines it draws: room for the focus ring beside a line,
        // inside what the list clips.
        x: -4
        anchors.top: notice.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: root.width + 8
        visible: root.lineCount > 0
        clip: true
        spacing: 12
        bottomMargin: follow.pending ? 52 : 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        // The current line moves only by the keys, never the view: the follow scroll keeps it.
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.List
        Accessible.name: L.t("对话记录", "Transcript")
        model: root.lines
        // While the keyboard is elsewhere, the stop is on the newest line.
        readonly property bool keyboardWithin: list.activeFocus
        onCountChanged: if (!list.keyboardWithin) list.currentIndex = list.count - 1
        onKeyboardWithinChanged: if (!list.keyboardWithin) list.currentIndex = list.count - 1
        // A line the keys reach is brought into view.
        onCurrentIndexChanged: if (list.keyboardWithin && list.currentIndex >= 0) list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        delegate: Item {
            id: line
            required property int index
            required property string lineText
            required property string secondaryText
            required property string speaker
            readonly property string speakerText: line.speaker === "interviewer" ? L.t("面试官", "Interviewer") : L.t("你", "You")
            width: ListView.view.width
            implicitHeight: texts.implicitHeight
            // Only the current line is a stop of the Tab order; a line keeps it while it has the
            // focus (Qt refuses to take the focused item out of the Tab order).
            activeFocusOnTab: line.ListView.isCurrentItem || line.activeFocus
            onActiveFocusChanged: if (line.activeFocus) list.currentIndex = line.index
            Accessible.role: Accessible.StaticText
            Accessible.name: [line.speaker.length > 0 ? line.speakerText : "", line.lineText].filter(part => part.length > 0).join(L.t("，", ", "))
            Accessible.description: line.secondaryText

            Column {
                id: texts
                x: 4
                width: parent.width - 8
                spacing: 2
                Text {
                    visible: line.speaker.length > 0
                    text: line.speakerText
                    font.family: AppTheme.labelSmall.family
                    font.pixelSize: AppTheme.labelSmall.pixelSize
                    font.weight: Font.DemiBold
                    color: line.speaker === "interviewer" ? "#1F8A4C" : AppTheme.accent
                }
                Text {
                    width: parent.width
                    text: line.lineText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.ink
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: line.secondaryText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                }
            }
            // Around the line's texts, within the list's edges.
            FocusRing {
                control: line
                controlRadius: 6
                shown: line.activeFocus
                x: 0
                y: 0
                width: line.width
                height: line.height
            }
        }
    }

    FollowTailPill {
        objectName: "desktop-transcript-pill"
        visible: follow.pending
        anchors.horizontalCenter: list.horizontalCenter
        anchors.bottom: list.bottom
        anchors.bottomMargin: 8
        label: L.t("有新对话", "New lines below")
        onClicked: follow.restoreFollowAndScroll()
    }
}
