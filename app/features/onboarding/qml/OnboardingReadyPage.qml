pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Velmotin.Core
import Velmotin.Onboarding

// The flow's ready step: the interviewer is prepared; the job line, the plan's first topics and
// the start of the trial interview. A press checks the microphone and echo cancellation first;
// a computer that cannot cancel the echo, or an account without a trial, ends the flow through
// `skipRequested` once its dialog is closed. Chinese in both languages.
Item {
    id: root

    required property OnboardingFlowViewModel flow
    required property OnboardingReadyPageState pageState
    property bool routeCurrent: true

    signal skipRequested(string reason)

    readonly property bool twoColumns: OnboardingKit.twoColumns(root.Window.width, root.Window.height)
    readonly property var topics: root.pageState.topics
    readonly property bool hasTopics: root.topics.length > 0

    objectName: "onboarding-ready-page"
    // A screen reader names the step by its title as the focus comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: "面试官准备好了"

    Component.onCompleted: root.pageState.shown = true
    Component.onDestruction: {
        if (root.pageState)
            root.pageState.shown = false
    }

    Connections {
        target: root.pageState
        function onSkipRequested(reason: string) {
            root.skipRequested(reason)
        }
    }

    // ---- Two columns: the title, job line and actions beside the topics card ----
    Item {
        id: wide
        objectName: "onboarding-ready-two-columns"
        visible: root.twoColumns
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 40

        readonly property real cardWidth: Math.max(400, Math.min(500, 0.48 * wide.width))

        Row {
            anchors.centerIn: parent
            spacing: 64

            Column {
                id: wideLead
                width: Math.min(520, wide.width - (root.hasTopics ? wide.cardWidth + 64 : 0))
                anchors.verticalCenter: parent.verticalCenter

                OnboardingTitle {
                    width: parent.width
                    lead: "面试官"
                    parts: [{ text: "准备好了", marked: true }]
                    size: 54
                }
                Item { width: 1; height: 14 }
                JobLine {
                    width: parent.width
                }
                Item { width: 1; height: 28 }
                Item {
                    id: wideActionsSlot
                    width: Math.min(400, parent.width)
                    height: actions.implicitHeight
                }
            }
            TopicsCard {
                visible: root.hasTopics
                width: wide.cardWidth
                height: implicitHeight
                compact: false
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // ---- One column: the title, job line and topics scroll; the actions stay below ----
    Item {
        id: narrow
        objectName: "onboarding-ready-one-column"
        visible: !root.twoColumns
        anchors.fill: parent

        Flickable {
            id: scroller
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: pinned.top
            clip: true
            contentWidth: width
            contentHeight: narrowColumn.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: narrowColumn
                x: 24
                width: scroller.width - 48
                // At least the room above the actions less 8, so the card can take what is left.
                height: Math.max(scroller.height - 8, narrowTitle.height + 6 + narrowJob.height + (root.hasTopics ? 20 + 160 : 0))

                OnboardingTitle {
                    id: narrowTitle
                    width: parent.width
                    lead: "面试官"
                    parts: [{ text: "准备好了", marked: true }]
                }
                Item { width: 1; height: 6 }
                JobLine {
                    id: narrowJob
                    width: parent.width
                }
                Item { width: 1; height: root.hasTopics ? 20 : 0 }
                TopicsCard {
                    readonly property real room: narrowColumn.height - narrowTitle.height - 6 - narrowJob.height - 20
                    visible: root.hasTopics
                    width: parent.width
                    // Stretched to what is left below the job line.
                    height: visible ? Math.max(room, implicitHeight) : 0
                    compact: true
                }
            }
        }
        // The actions pinned below: 24 at the sides, 16 above, 12 below.
        Item {
            id: pinned
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.bottomMargin: 12
            height: actions.implicitHeight + 16

            Item {
                id: narrowActionsSlot
                y: 16
                width: parent.width
                height: actions.implicitHeight
            }
        }
    }

    // ---- The actions: the problem line, the start button, the caption ----
    // One set of actions, placed in the slot of the current layout.
    Column {
        id: actions
        parent: root.twoColumns ? wideActionsSlot : narrowActionsSlot
        width: parent ? parent.width : 0
        spacing: 12

        Column {
            width: parent.width
            spacing: 4
            visible: root.pageState.problem !== ""

            Text {
                objectName: "onboarding-ready-problem"
                width: parent.width
                text: root.pageState.problem
                color: OnboardingKit.error
                font.family: AppTheme.sansFamily
                font.pixelSize: 13 * AppTheme.fontScale
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextLink {
                objectName: "onboarding-ready-settings"
                visible: root.pageState.offersSettings
                anchors.horizontalCenter: parent.horizontalCenter
                text: "去设置"
                activeColor: OnboardingKit.action
                onClicked: root.pageState.openSettings()
            }
        }
        OnboardingPrimaryButton {
            objectName: "onboarding-ready-start"
            width: parent.width
            label: root.pageState.startLabel
            // What the interview will ask about, which the topics card shows and nothing else
            // reads: a screen reader hears it with the button the step's focus comes to.
            Accessible.description: root.hasTopics ? "这场会重点问：" + root.topics.join("，") : ""
            icon.name: "mic"
            busy: root.pageState.busy
            onClicked: root.pageState.start()
        }
        OnboardingCaption {
            width: parent.width
            text: "点开始后会检查麦克风 · 戴耳机效果更好"
        }
    }

    // ---- The end dialog: why the trial cannot run here; closing it ends the flow ----
    AdaptiveAppDialog {
        id: endDialog
        objectName: "onboarding-ready-end-dialog"
        title: root.pageState.endDialogTitle
        maxWidth: OnboardingKit.dialogMaxWidth
        showCloseButton: false
        barrierDismissible: false
        scrollable: false
        visible: root.pageState.endDialogOpen
        onClosed: root.pageState.closeEndDialog()

        actions: [
            AppButton {
                objectName: "onboarding-ready-end-dialog-ok"
                label: "知道了"
                compact: true
                onClicked: endDialog.close()
            }
        ]

        Text {
            objectName: "onboarding-ready-end-dialog-text"
            width: parent.width
            text: root.pageState.endDialogText
            wrapMode: Text.Wrap
            font.family: AppTheme.sansFamily
            font.pixelSize: 14 * AppTheme.fontScale
            lineHeight: 1.4
            color: OnboardingKit.body
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // "按你的简历出的题", after the job title when there is one.
    component JobLine: Text {
        objectName: "onboarding-ready-job"
        text: root.pageState.jobLine
        color: OnboardingKit.body
        font.family: AppTheme.sansFamily
        font.pixelSize: 15 * AppTheme.fontScale
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The plan's first topics on a dark card, numbered.
    component TopicsCard: OnboardingDarkCard {
        id: card
        property bool compact: false

        objectName: "onboarding-ready-topics"
        insets: 24
        // The label and every row at its own height; in one column the rows share what the card
        // has beyond that.
        implicitHeight: {
            let rows = 0
            for (let i = 0; i < topicRows.count; ++i) {
                const row = topicRows.itemAt(i)
                rows += row ? row.implicitHeight : 0
            }
            return 2 * insets + cardLabel.implicitHeight + rows
        }

        Column {
            id: cardColumn
            width: card.width - 2 * card.insets

            OnboardingCardLabel {
                id: cardLabel
                width: parent.width
                text: "这场会重点问"
                bottomPadding: 4
            }
            Repeater {
                id: topicRows
                model: root.topics
                Item {
                    id: topicRow
                    required property int index
                    required property string modelData
                    readonly property real gap: card.compact ? 14 : 20

                    objectName: "onboarding-ready-topic-" + index
                    width: cardColumn.width
                    implicitHeight: Math.max(number.implicitHeight, title.implicitHeight) + 2 * gap
                    height: card.compact
                            ? Math.max(implicitHeight, (card.height - 2 * card.insets - cardLabel.implicitHeight) / Math.max(1, topicRows.count))
                            : implicitHeight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: (index + 1) + " " + modelData

                    Rectangle {
                        visible: topicRow.index > 0
                        width: parent.width
                        height: 1
                        color: Qt.rgba(OnboardingKit.paper.r, OnboardingKit.paper.g, OnboardingKit.paper.b, 0.12)
                    }
                    Text {
                        id: number
                        width: Math.max(44, implicitWidth)
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(topicRow.index + 1)
                        color: OnboardingKit.markerAccent
                        font.family: AppTheme.serifFamily
                        font.pixelSize: 30 * AppTheme.fontScale
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                    Text {
                        id: title
                        anchors.left: number.right
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: topicRow.modelData
                        color: OnboardingKit.paper
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 16 * AppTheme.fontScale
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
