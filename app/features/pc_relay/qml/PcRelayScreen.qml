pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
        anchors.top: appBar.visible ? appBar.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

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

                RowLayout {
                    width: parent.width
                    spacing: 16
                    AppIconButton {
                        objectName: "pc-relay-back"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 44
                        implicitHeight: 44
                        iconName: "arrow_back"
                        Accessible.name: "返回"
                        onClicked: {
                            if (root.router.canPop)
                                root.router.pop()
                        }
                    }
                    ScreenHeader {
                        Layout.fillWidth: true
                        title: root.title
                        subtitle: root.vm.interview ? "让手机端高级模式使用这台电脑的系统声音、麦克风和截图能力。"
                                                    : "打开手机端笔试辅助并扫描二维码，让手机请求这台电脑的屏幕截图。"
                    }
                }
                Rectangle {
                    width: parent.width
                    implicitHeight: columns.implicitHeight + 48
                    height: implicitHeight
                    radius: 16
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border
                    RowLayout {
                        id: columns
                        x: 24
                        y: 24
                        width: parent.width - 48
                        spacing: 24
                        PcRelayStatusSection {
                            Layout.preferredWidth: 7
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            screenState: root.screenState
                            compact: false
                        }
                        Rectangle {
                            Layout.fillHeight: true
                            width: 1
                            color: AppTheme.border
                        }
                        PcRelayGuideSection {
                            Layout.preferredWidth: 4
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            interview: root.vm.interview
                        }
                    }
                }
            }
        }
    }
}
