pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// The screen at "/": the header, the app's announcement, the next-interview card and beside it
// (wide) or below it (narrow) the likely questions.
//
// Pickers that other screens provide are opened by component name: `pickerSources` maps a name
// the state or the session settings ask for ("resume", "jd", "language", "translation", "tier",
// "microphone", "edge", "hotwords", "prompts") to the URL of its component, which gets
// `screenState`, `copilot` and `controller` and closes itself by emitting `closed()`. A name without a source does nothing. The copilot's
// pickers come through the small components of pickers/.
Rectangle {
    id: root

    required property HomeScreenState screenState
    property var pickerSources: ({
        "resume": Qt.resolvedUrl("pickers/HomeResumePicker.qml"),
        "jd": Qt.resolvedUrl("pickers/HomeJdPicker.qml"),
        "language": Qt.resolvedUrl("pickers/HomeLanguagePicker.qml"),
        "translation": Qt.resolvedUrl("pickers/HomeTranslationPicker.qml"),
        "tier": Qt.resolvedUrl("pickers/HomeTierPicker.qml"),
        "microphone": Qt.resolvedUrl("pickers/HomeMicrophonePicker.qml"),
        "edge": Qt.resolvedUrl("pickers/HomeEdgePicker.qml"),
        "hotwords": Qt.resolvedUrl("pickers/HomeHotwordEditor.qml"),
        "prompts": Qt.resolvedUrl("pickers/HomePromptEditor.qml")
    })
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property bool expanded: AppLayout.usesExpandedContent(root.windowWidth)
    readonly property bool sidebar: AppLayout.usesSidebarShell(root.windowWidth)
    readonly property real margin: root.expanded ? (root.width >= 900 ? 48 : 32) : 20
    readonly property bool shortHeight: root.height < 700
    readonly property HomeInterviewController controller: root.screenState.controller
    readonly property bool relaySide: root.controller.desktop && root.controller.mode === 0 && root.controller.answerSurface === 1

    objectName: "home-screen"
    color: "#FAF8F5"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + page.y + (root.expanded ? (root.shortHeight ? 20 : 40) : 40)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: page
            objectName: "home-page"
            readonly property real contentWidth: root.expanded ? Math.max(0, Math.min(root.width - 2 * root.margin, 1120))
                                                               : Math.min(root.width - 2 * root.margin, 560)
            x: root.expanded ? root.margin : (root.width - contentWidth) / 2
            y: root.expanded ? (root.shortHeight ? 24 : 44) : 12
            width: contentWidth

            // Header.
            Item {
                width: parent.width
                height: 56
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "home-title"
                        text: "下一场面试"
                        font.family: "SourceHanSerifSC"
                        font.pixelSize: root.expanded && root.width >= 900 ? 30 : 28
                        font.weight: Font.Normal
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.25
                        color: "#17120E"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                // On phones: scan the computer's code (either kind).
                T.Button {
                    id: headerScan
                    objectName: "home-header-scan"
                    visible: !root.sidebar && !root.controller.desktop
                    anchors.right: pointsPill.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 42
                    height: 42
                    Accessible.name: "扫一扫"
                    AppToolTip {
                        visible: headerScan.hovered || headerScan.visualFocus
                        delay: 500
                        text: "扫一扫"
                    }
                    onClicked: root.screenState.scanFromHeader()
                    background: Rectangle { radius: 21; color: headerScan.down ? "#F3EFEA" : "white"; border.color: "#ECE7E1" }
                    contentItem: Item {
                        AppIcon { anchors.centerIn: parent; name: "qr_scanner"; size: 20; color: "#17120E" }
                    }
                }
                T.Button {
                    id: pointsPill
                    objectName: "home-points-pill"
                    text: (root.controller.balanceKnown ? Number(root.controller.balance).toLocaleString(Qt.locale("en_US"), "f", 0) : "—") + " 点"
                    Accessible.name: pointsPill.text
                    visible: !root.sidebar
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 34
                    width: pillRow.implicitWidth + 24
                    onClicked: root.screenState.openPurchase("home_balance")
                    background: Rectangle { radius: 17; color: "white"; border.color: "#ECE7E1" }
                    contentItem: Item {
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 4
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "bolt"; size: 15; color: "#D97757" }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: pointsPill.text
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: "#17120E"
                            }
                        }
                    }
                }
            }

            // The app's announcement and the update notice.
            VersionNotices {
                width: parent.width
                screenState: root.screenState
            }

            Item { width: 1; height: root.expanded ? (root.shortHeight ? 16 : 24) : 20 }

            // Two columns (wide) or one.
            Item {
                id: columns
                objectName: "home-columns"
                readonly property real gap: page.contentWidth >= 860 ? 48 : 28
                readonly property real cardWidth: root.expanded ? (page.contentWidth - gap) * 4 / 7 : page.contentWidth
                width: parent.width
                height: root.expanded ? Math.max(card.height, side.visible ? side.y + side.height : 0,
                                                 relaySteps.visible ? relaySteps.y + relaySteps.height : 0)
                                      : card.height + (side.visible ? 32 + side.height : 0)

                NextInterviewCard {
                    id: card
                    width: columns.cardWidth
                    screenState: root.screenState
                    compact: !root.expanded || columns.cardWidth < 440
                }
                LikelyQuestionsPanel {
                    id: side
                    visible: root.screenState.likelyQuestions !== null && !root.relaySide
                    x: root.expanded ? columns.cardWidth + columns.gap : 0
                    y: root.expanded ? 12 : card.height + 32
                    width: root.expanded ? page.contentWidth - x : page.contentWidth
                    viewModel: root.screenState.likelyQuestions
                    wide: root.expanded
                    savedAnswers: root.screenState.savedAnswers
                    onImportResume: root.screenState.importResume()
                    onCreateJob: root.screenState.createJob()
                    onAnalyzeResume: root.screenState.openResumeAnalysis(root.expanded)
                    onOpenFullAnalysis: root.screenState.openFullAnalysis(root.expanded)
                    onOpenQuestion: question => root.screenState.openQuestion(question, root.expanded)
                    onWriteAnswer: question => root.screenState.writeMyAnswer(question, root.expanded)
                }
                // Relaying to the phone: how to connect it, in place of the likely questions (wide
                // only; the narrow layout shows neither).
                RelayConnectStepsPanel {
                    id: relaySteps
                    visible: root.expanded && root.relaySide
                    x: columns.cardWidth + columns.gap
                    y: 12
                    width: page.contentWidth - x
                    accountLabel: root.screenState.maskedPhone
                }
            }
        }
    }

    Connections {
        target: root.screenState
        function onPermissionGuideRequested() {
            permissionGuide.get().open()
        }
        function onSoundCheckRequested(forStart: bool) {
            const dialog = soundCheck.get()
            dialog.forStart = forStart
            dialog.open()
        }
        function onPickerRequested(name: string) { root.openPicker(name) }
    }
    Connections {
        target: root.screenState.sessionSettings
        function onShown() { sessionSettings.get().open() }
        function onPickerRequested(name: string) { root.openPicker(name) }
    }

    function openPicker(name: string) {
        const source = root.pickerSources[name]
        if (!source)
            return
        // A picker that never reported closing (e.g. an editor whose retried load failed) goes first.
        pickerLoader.source = ""
        pickerLoader.setSource(source, { screenState: root.screenState, copilot: root.screenState.copilot,
                                         controller: root.screenState.controller })
    }

    // The first frame that shows the screen: the first-run flow may open over it.
    Connections {
        id: firstFrame
        property bool seen: false
        target: root.Window.window
        enabled: !firstFrame.seen
        function onFrameSwapped() {
            firstFrame.seen = true
            root.screenState.firstFrameShown()
        }
    }

    Loader {
        id: pickerLoader
        objectName: "home-picker-loader"
        anchors.fill: parent
        Connections {
            target: pickerLoader.item
            ignoreUnknownSignals: true
            function onClosed() { pickerLoader.source = "" }
        }
    }

    // The dialogs are made when first asked for.
    DialogOnDemand {
        id: permissionGuide
        owner: root
        component: PermissionGuideDialog {
            guide: root.screenState.permissionGuide
        }
    }

    DialogOnDemand {
        id: soundCheck
        owner: root
        component: SoundCheckDialog {
            id: check
            copilot: root.screenState.copilot
            advanced: root.screenState.controller.mode === 0
            onOutcome: value => {
                root.screenState.answerSoundCheck(value)
                // Closed during a start: the focus goes back to the start button it came from.
                if (value === SoundCheckDialog.Outcome.Dismissed && check.forStart)
                    card.focusStartWhenReady()
            }
        }
    }

    // "正在转发到手机": asked before a local interview while Home relays to a phone.
    RelayCollisionOnDemand {
        owner: root
        guard: root.screenState.relayGuard
    }

    DialogOnDemand {
        id: sessionSettings
        owner: root
        component: SessionSettingsSheet {
            settings: root.screenState.sessionSettings
            copilot: root.screenState.copilot
        }
    }

    RatingDialogs {
        prompt: root.screenState.ratingPrompt
    }
}
