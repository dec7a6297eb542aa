import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Onboarding

// The flow's first step: the resume, picked with the file dialog or dropped anywhere on the page,
// beside an example of an answer built from one. Two columns (title and actions left, the example
// right) on large windows; otherwise one scrolling column with the actions pinned below.
Item {
    id: root
    objectName: "onboarding-import-page"
    // A screen reader names the step by its title as the focus comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: "有了简历，答案才像你自己说的"

    required property OnboardingFlowViewModel flow
    required property OnboardingImportPageState pageState
    // Drops count only while the page's route is the one on top.
    property bool routeCurrent: true
    // Files are being dragged over the page.
    property bool dragging: false

    readonly property real windowWidth: root.Window.width > 0 ? root.Window.width : root.width
    readonly property real windowHeight: root.Window.height > 0 ? root.Window.height : root.height
    readonly property bool twoColumns: OnboardingKit.twoColumns(root.windowWidth, root.windowHeight)
    readonly property var titleParts: [{text: "你自己", marked: true}, {text: "说的", marked: false}]

    // ---- Two columns ----
    Item {
        id: wide
        objectName: "onboarding-import-two-columns"
        visible: root.twoColumns
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 40

        readonly property real cardWidth: Math.max(360, Math.min(480, 0.46 * width))
        readonly property real cardHeight: Math.min(cardWidth + 40, 460, height)

        Column {
            id: wideLead
            width: Math.max(0, wide.width - wide.cardWidth - 64)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 32

            OnboardingTitle {
                objectName: "onboarding-import-title"
                width: parent.width
                lead: "有了简历，答案才像"
                parts: root.titleParts
                size: 54
            }
            Loader {
                width: Math.min(400, parent.width)
                active: root.twoColumns
                sourceComponent: actions
            }
        }
        Loader {
            x: wideLead.width + 64
            anchors.verticalCenter: parent.verticalCenter
            width: wide.cardWidth
            height: wide.cardHeight
            active: root.twoColumns
            sourceComponent: ExampleAnswerCard {
                quoteShown: true
            }
        }
    }

    // ---- One column ----
    Item {
        id: narrow
        objectName: "onboarding-import-one-column"
        visible: !root.twoColumns
        anchors.fill: parent

        Flickable {
            id: scroller
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: pinned.top
            contentHeight: narrowColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: narrowColumn
                x: 24
                width: scroller.width - 48
                topPadding: 16
                bottomPadding: 8
                spacing: 24

                OnboardingTitle {
                    id: narrowTitle
                    objectName: "onboarding-import-title"
                    width: parent.width
                    lead: "有了简历，答案才像"
                    parts: root.titleParts
                    size: 54
                }
                Loader {
                    width: parent.width
                    // The card takes the height left under the title, never less than a useful card.
                    height: Math.max(260, scroller.height - narrowColumn.topPadding - narrowColumn.bottomPadding
                                          - narrowColumn.spacing - narrowTitle.height)
                    active: !root.twoColumns
                    sourceComponent: ExampleAnswerCard {
                        quoteShown: root.windowHeight > 800
                    }
                }
            }
        }
        Item {
            id: pinned
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: narrowActions.height + 16 + 12

            Loader {
                id: narrowActions
                x: 24
                y: 16
                width: parent.width - 48
                active: !root.twoColumns
                sourceComponent: actions
            }
        }
    }

    // ---- The actions: the free line, the flow's error, the button and two captions ----
    Component {
        id: actions

        Column {
            spacing: 12

            OnboardingFreeLine {
                width: parent.width
                lead: "导入后"
                highlight: "免费送"
                rest: "一份简历分析"
            }
            Text {
                objectName: "onboarding-import-error"
                width: parent.width
                visible: root.flow.importError.length > 0
                text: root.flow.importError
                color: OnboardingKit.error
                font.family: AppTheme.sansFamily
                font.pixelSize: 13 * AppTheme.fontScale
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            OnboardingPrimaryButton {
                objectName: "onboarding-import-button"
                width: parent.width
                label: "导入简历"
                icon.name: "upload_file"
                busy: root.pageState.busy
                onClicked: root.pageState.pick()
            }
            OnboardingCaption {
                width: parent.width
                text: "加密传输 · 不做他用 · 随时删除"
                icon: "lock"
            }
            OnboardingCaption {
                width: parent.width
                text: "支持 PDF、Word，也可以直接拖进窗口"
            }
        }
    }

    // ---- The example answer ----
    component ExampleAnswerCard: OnboardingDarkCard {
        id: card
        objectName: "onboarding-import-example"

        property bool quoteShown: false
        readonly property string answerLabel: "我负责订单系统重构，大促峰值从每秒 2 千单涨到 1.2 万单……"

        insets: 24
        Accessible.role: Accessible.StaticText
        Accessible.name: "面试官问：说一个最有挑战的项目。" + card.answerLabel

        Column {
            id: question
            width: card.width - 2 * card.insets
            spacing: 8

            OnboardingCardLabel {
                width: parent.width
                text: "面试官问"
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                text: "说一个最有挑战的项目"
                color: Qt.rgba(OnboardingKit.paper.r, OnboardingKit.paper.g, OnboardingKit.paper.b, 0.9)
                font.family: AppTheme.serifFamily
                font.pixelSize: 21 * AppTheme.fontScale
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            // The quote mark's glyph sits high in its line: only the top of the line is kept.
            Item {
                objectName: "onboarding-import-quote"
                visible: card.quoteShown
                width: quote.implicitWidth
                height: visible ? 0.6 * quote.implicitHeight : 0
                Accessible.ignored: true

                Text {
                    id: quote
                    text: "“"
                    color: OnboardingKit.markerAccent
                    font.family: AppTheme.serifFamily
                    font.pixelSize: 96
                    Accessible.ignored: true
                }
            }
        }
        // The answer, scaled down to fit the room under the question, anchored bottom-left.
        Item {
            id: answerRoom
            y: question.height + 16
            width: card.width - 2 * card.insets
            height: Math.max(0, card.height - 2 * card.insets - y)
            clip: true

            OnboardingMarkedText {
                id: answer
                objectName: "onboarding-import-answer"
                width: answerRoom.width
                height: implicitHeight
                readonly property real fit: implicitHeight > 0 ? Math.min(1, answerRoom.height / implicitHeight) : 1
                y: answerRoom.height - height
                scale: fit
                transformOrigin: Item.BottomLeft
                parts: [{text: "我负责", marked: false}, {text: "订单系统重构", marked: true},
                        {text: "，\n大促峰值从", marked: false}, {text: "每秒 2 千单|涨到 1.2 万单", marked: true},
                        {text: "……", marked: false}]
                color: OnboardingKit.paper
                font.family: AppTheme.sansFamily
                font.weight: Font.Medium
                font.pixelSize: Math.max(20, Math.min(30, (card.width - 48) / 10.5)) * AppTheme.fontScale
                lineHeight: 1.55
                marker: OnboardingKit.onCard
                Accessible.ignored: true
            }
        }
    }

    // ---- Drops anywhere on the page ----
    DropArea {
        objectName: "onboarding-import-drop"
        anchors.fill: parent
        enabled: root.routeCurrent
        onEntered: drag => {
            root.dragging = drag.hasUrls
        }
        onExited: root.dragging = false
        onDropped: drop => {
            root.dragging = false
            if (drop.hasUrls) {
                drop.accept(Qt.CopyAction)
                root.pageState.drop(drop.urls)
            }
        }
    }
    onRouteCurrentChanged: if (!root.routeCurrent) root.dragging = false

    Canvas {
        id: outline
        objectName: "onboarding-import-drop-outline"
        anchors.fill: parent
        anchors.margins: 8
        visible: root.dragging
        onVisibleChanged: if (visible) requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = OnboardingKit.markerAccent
            ctx.lineWidth = 2
            ctx.setLineDash([3, 2])
            ctx.beginPath()
            ctx.roundedRect(1, 1, width - 2, height - 2, 16, 16)
            ctx.stroke()
        }
    }
}
