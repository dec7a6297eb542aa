pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The capacity purchase on its opener's view model. Wide (from 700): the back link "知识库", the
// title, and the purchase card (with its "购买" button) beside the notes from 640 wide, above them
// below it. Compact: an app bar, the intro, the card and the notes, with "购买 · N 砺点" fixed at
// the bottom. Its texts are Chinese in both languages, except the default button label and the
// toasts.
Rectangle {
    id: root
    objectName: "knowledge-base-purchase-screen"

    required property KnowledgeBasePurchaseState purchase
    readonly property KnowledgeBaseViewModel viewModel: root.purchase.viewModel
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property bool wide: AppLayout.usesSidebarShell(root.windowWidth)
    readonly property real inset: root.windowWidth < 700 ? 20 : (root.windowWidth - 240 >= 900 ? 56 : 36)
    readonly property string intro: "每包增加 50 条容量，使用砺点购买，购买后立即生效"

    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: !shortOfPoints.visible
        onActivated: root.purchase.back()
    }
    Connections {
        target: root.purchase
        function onInsufficientPoints(required: real, available: real) {
            shortOfPoints.required = required
            shortOfPoints.available = available
            shortOfPoints.open()
        }
    }

    component BuyButton: AppButton {
        objectName: "knowledge-base-purchase-buy"
        fullWidth: true
        loading: root.purchase.purchasing
        onClicked: root.purchase.purchase()
    }

    // Compact.
    GlobalAppBar {
        id: bar
        visible: !root.wide
        width: parent.width
        title: "扩容知识库"
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.purchase.back()
    }

    Flickable {
        id: scroller
        objectName: "knowledge-base-purchase-scroll"
        anchors.top: root.wide ? parent.top : bar.bottom
        anchors.bottom: root.wide ? parent.bottom : bottomBar.top
        width: parent.width
        contentWidth: width
        contentHeight: page.implicitHeight + (root.wide ? 76 : 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: page
            readonly property real available: Math.min(1280, scroller.width) - 2 * root.inset
            x: (scroller.width - Math.min(1280, scroller.width)) / 2 + root.inset
            y: root.wide ? 28 : 20
            width: page.available
            spacing: 20

            KnowledgeBaseBackLink {
                visible: root.wide
                objectName: "knowledge-base-purchase-back"
                label: "知识库"
                onClicked: root.purchase.back()
            }
            KnowledgeBasePageTitle {
                visible: root.wide
                width: parent.width
                title: "扩容知识库"
                subtitle: root.intro
            }
            Text {
                visible: !root.wide
                width: parent.width
                text: root.intro
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(14)
                color: AppTheme.secondaryText
            }

            // The card and the notes: side by side from 640 wide.
            Grid {
                readonly property bool sideBySide: root.wide && page.available >= 640
                readonly property real cardWidth: !sideBySide ? (root.wide ? Math.min(460, page.available) : page.available)
                                                              : (page.available >= 760 ? 460 : 400)
                columns: sideBySide ? 2 : 1
                columnSpacing: page.available >= 760 ? 40 : 32
                rowSpacing: 24
                KnowledgeBasePurchaseCard {
                    width: parent.cardWidth
                    viewModel: root.viewModel
                    purchase: root.purchase
                    BuyButton {
                        visible: root.wide
                        width: parent.width
                        label: L.t("购买", "Purchase")
                    }
                }
                KnowledgeBasePurchaseNotes {
                    width: parent.sideBySide ? page.available - parent.cardWidth - parent.columnSpacing : page.available
                }
            }
        }
    }

    Rectangle {
        id: bottomBar
        visible: !root.wide
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.wide ? 0 : compactBuy.implicitHeight + 24
        color: AppTheme.white
        Rectangle { width: parent.width; height: 1; color: AppTheme.border }
        BuyButton {
            id: compactBuy
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            label: "购买 · " + root.purchase.costText
        }
    }

    KnowledgeBaseInsufficientPointsDialog {
        id: shortOfPoints
        onAnswered: (buyPoints) => root.purchase.answerInsufficientPoints(buyPoints)
    }
}
