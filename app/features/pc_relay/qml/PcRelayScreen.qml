pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.PcRelay

// The desktop relay page ("/copilot/pc-relay"): the network to bind on, the permission check of
// its purpose, starting and stopping the relay and the pairing the phone needs. Chinese in both
// UI languages. The page's state owns the view model and disposes it when the page goes.
Rectangle {
    id: root

    required property PcRelayScreenState screenState
    required property Navigator router
    readonly property PcRelayViewModel vm: root.screenState.viewModel
    readonly property bool expanded: AppLayout.usesExpandedContent(root.width)
    readonly property string title: root.vm.interview ? "手机连接电脑" : "笔试截图转发"

    objectName: "pc-relay-screen"
    color: AppTheme.pageBackground

    GlobalAppBar {
        id: appBar
        visible: !root.expanded
        width: root.width
        title: root.title
        showBack: true
        router: root.router
    }

    Flickable {
        id: scroller
        objectName: "pc-relay-scroller"
        anchors.top: appBar.visible ? appBar.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar { }

        Item {
            id: body
            readonly property real maxWidth: root.expanded ? 1280 : 720
            x: Math.max(16, (scroller.width - width) / 2)
            y: 24
            width: Math.min(body.maxWidth, scroller.width - 32)
            implicitHeight: root.expanded ? expandedView.implicitHeight : compactView.implicitHeight

            // Narrow windows: one column.
            Column {
                id: compactView
                objectName: "pc-relay-compact"
                visible: !root.expanded
                width: parent.width
                spacing: 20

                ScreenHeader {
                    width: parent.width
                    title: root.title
                    subtitle: root.vm.interview ? "在手机端输入这台电脑的地址后，手机高级模式会使用电脑的系统声音、麦克风和截图。"
                                                : "打开手机端笔试辅助，扫描二维码完成配对；电脑会按手机请求回传屏幕截图。"
                }
                PcRelayStatusSection {
                    objectName: "pc-relay-status-column"
                    width: parent.width
                    screenState: root.screenState
                    compact: true
                }
                PcRelayAudioPreflight {
                    visible: root.vm.canPreflightAudio
                    width: parent.width
                    viewModel: root.vm
                }
                PcRelayScreenshotPreflight {
                    visible: root.vm.canPreflightScreenshot
                    width: parent.width
                    viewModel: root.vm
                }
                Rectangle { width: parent.width; height: 1; color: AppTheme.border }
                PcRelayHowItWorks {
                    width: parent.width
                    interview: root.vm.interview
                }
            }

            // Wide windows: a header with its own back button, then status and guide side by side.
            Column {
                id: expandedView
                objectName: "pc-relay-expanded"
                visible: root.expanded
                width: parent.width
                spacing: 24

                Item {
                    width: parent.width
                    height: Math.max(back.height, header.implicitHeight)
                    AppIconButton {
                        id: back
                        objectName: "pc-relay-back"
                        width: 44
                        height: 44
                        iconName: "arrow_back"
                        Accessible.name: "返回"
                        onClicked: {
                            if (root.router.canPop)
                                root.router.pop()
                        }
                    }
                    ScreenHeader {
                        id: header
                        x: back.width + 16
                        width: parent.width - header.x
                        title: root.title
                        subtitle: root.vm.interview ? "让手机端高级模式使用这台电脑的系统声音、麦克风和截图能力。"
                                                    : "打开手机端笔试辅助并扫描二维码，让手机请求这台电脑的屏幕截图。"
                    }
                }
                // Status and guide side by side in 7 : 4 of the card's width, the line between
                // them as tall as the taller one. The widths are worked out here rather than by a
                // layout: both columns hold wrapping texts, whose height follows their width.
                Rectangle {
                    id: card
                    objectName: "pc-relay-columns"
                    readonly property real padding: 24
                    readonly property real gap: 24
                    readonly property real shared: card.width - 2 * card.padding - 2 * card.gap - 1
                    width: parent.width
                    height: Math.max(statusColumn.implicitHeight, guideColumn.implicitHeight) + 2 * card.padding
                    radius: 16
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border
                    PcRelayStatusSection {
                        id: statusColumn
                        objectName: "pc-relay-status-column"
                        x: card.padding
                        y: card.padding
                        width: Math.floor(card.shared * 7 / 11)
                        screenState: root.screenState
                        compact: false
                    }
                    Rectangle {
                        id: columnLine
                        objectName: "pc-relay-column-line"
                        x: statusColumn.x + statusColumn.width + card.gap
                        y: card.padding
                        width: 1
                        height: card.height - 2 * card.padding
                        color: AppTheme.border
                    }
                    PcRelayGuideSection {
                        id: guideColumn
                        x: columnLine.x + 1 + card.gap
                        y: card.padding
                        width: card.width - card.padding - guideColumn.x
                        interview: root.vm.interview
                    }
                }
            }
        }
    }
}
