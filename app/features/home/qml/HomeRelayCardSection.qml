pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmotin.Core
import Velmotin.Home
import Velmotin.PcRelay

// Home's relay card: how to connect and which network before the relay runs; while it runs the QR
// code and address for the phone, the connection (with the phone's address), the live levels of
// both sources and the stop button. Chinese in every locale. The meters repaint alone on their
// 100-ms tick; the rest follows the view model's notifications.
Item {
    id: root

    required property HomeRelayCard card
    readonly property PcRelayViewModel vm: root.card.viewModel
    readonly property int state: root.vm.state
    readonly property bool runningBody: root.vm.hasEndpoint
                                        && (root.state === PcRelayViewModel.Running || root.state === PcRelayViewModel.Stopping)
    readonly property bool compactLayout: root.width < 440
    readonly property bool linksInert: root.state === PcRelayViewModel.Starting || root.state === PcRelayViewModel.Stopping
                                       || root.vm.screenshotCheckRunning || root.vm.networkCheckRunning

    objectName: "home-relay-card"
    implicitHeight: root.runningBody ? running.implicitHeight : ready.implicitHeight

    Component.onCompleted: root.card.refreshNetworkIfIdle()

    // ---- Ready ----
    Column {
        id: ready
        objectName: "home-relay-ready"
        width: parent.width
        spacing: 14
        opacity: root.runningBody ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { enabled: !AppTheme.reducedMotion; NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] } }

        InfoRow {
            label: "手机"
            value: "打开砺言 → 首页右上角「扫一扫」"
        }
        // Network row.
        RowLayout {
            width: parent.width
            spacing: 12
            Text {
                Layout.preferredWidth: 48
                Layout.alignment: Qt.AlignTop
                text: "网络"
                font.pixelSize: 13
                color: "#8A8178"
            }
            Column {
                Layout.fillWidth: true
                spacing: 4
                Row {
                    visible: root.vm.networkCheckRunning && root.vm.selectedIndex < 0
                    spacing: 6
                    Spinner { size: 14; color: "#8A8178" }
                    Text { text: "正在检测网络"; font.pixelSize: 14; color: "#46403A" }
                }
                Text {
                    objectName: "home-relay-network-error"
                    visible: !(root.vm.networkCheckRunning && root.vm.selectedIndex < 0) && root.vm.networkErrorText !== ""
                    width: parent.width
                    text: root.vm.networkErrorText
                    font.pixelSize: 14
                    color: "#B91C1C"
                    wrapMode: Text.Wrap
                }
                Text {
                    id: networkValueText
                    objectName: "home-relay-network-value"
                    visible: !(root.vm.networkCheckRunning && root.vm.selectedIndex < 0) && root.vm.networkErrorText === ""
                             && root.vm.selectedIndex >= 0
                    width: parent.width
                    text: visible ? root.vm.candidateDisplayNames[root.vm.selectedIndex] + " · " + root.vm.candidateAddresses[root.vm.selectedIndex] : ""
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "#17120E"
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "home-relay-network-hint"
                    visible: networkValueText.visible
                    readonly property string name: root.vm.selectedIndex >= 0 ? root.vm.candidateDisplayNames[root.vm.selectedIndex] : ""
                    readonly property string hint: name === "Wi-Fi" ? "手机要连同一个 Wi-Fi" : "手机要和这台电脑连同一个路由器"
                    width: parent.width
                    text: root.vm.candidateLabels.length >= 2
                          ? "这台电脑连着 " + root.vm.candidateLabels.length + " 个网络，已选 " + name + "；" + hint : hint
                    font.pixelSize: 12
                    color: "#8A8178"
                    wrapMode: Text.Wrap
                }
                Text {
                    visible: !root.vm.networkCheckRunning && root.vm.networkErrorText === "" && root.vm.selectedIndex < 0
                    text: "正在检测网络"
                    font.pixelSize: 14
                    color: "#46403A"
                }
            }
            TextLink {
                objectName: "home-relay-network-retry"
                Layout.alignment: Qt.AlignTop
                visible: !(root.vm.networkCheckRunning && root.vm.selectedIndex < 0) && root.vm.networkErrorText !== ""
                text: "重新检测"
                active: !root.linksInert
                onClicked: root.vm.refreshNetwork()
            }
            TextLink {
                id: chooser
                objectName: "home-relay-choose-network"
                Layout.alignment: Qt.AlignTop
                visible: !(root.vm.networkCheckRunning && root.vm.selectedIndex < 0) && root.vm.networkErrorText === ""
                         && root.vm.selectedIndex >= 0 && root.vm.candidateLabels.length >= 2
                text: "选其他网络"
                active: !root.linksInert
                onClicked: menu.open()
                HomeRelayNetworkMenu {
                    id: menu
                    viewModel: root.vm
                    x: chooser.width - width
                    y: chooser.height
                }
            }
        }
        InfoRow {
            label: "资料"
            value: "在手机上选"
            subtitle: "转发时用手机上的简历、岗位和回答设置"
        }
        InlineError {
            objectName: "home-relay-error"
            visible: root.vm.errorText !== ""
            width: parent.width
            text: root.vm.errorText
        }
        AppButton {
            objectName: "home-relay-start"
            width: parent.width
            height: 48
            fullWidth: true
            label: "开始转发"
            icon.name: "phone"
            loading: root.card.starting || root.state === PcRelayViewModel.Starting
            hasAction: root.vm.canStartRelay && !root.card.starting
            onClicked: root.card.startRelay()
        }
    }

    // ---- Running ----
    Column {
        id: running
        objectName: "home-relay-running"
        width: parent.width
        spacing: 14
        opacity: root.runningBody ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !AppTheme.reducedMotion; NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] } }

        RowLayout {
            width: parent.width
            spacing: root.compactLayout ? 16 : 20
            Rectangle {
                id: qrBox
                objectName: "home-relay-qr:" + root.vm.address
                readonly property real side: root.compactLayout ? 104 : 130
                Layout.alignment: root.compactLayout ? Qt.AlignVCenter : Qt.AlignTop
                width: side + 20
                height: side + 20
                radius: 8
                color: "white"
                border.width: 1
                border.color: "#ECE7E1"
                Accessible.role: Accessible.Graphic
                Accessible.name: "连接二维码"
                LogoQrItem {
                    x: 10
                    y: 10
                    width: qrBox.side
                    height: qrBox.side
                    level: LogoQrItem.M
                    text: root.runningBody ? root.vm.address : ""
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.alignment: root.compactLayout ? Qt.AlignVCenter : Qt.AlignTop
                spacing: 8
                AddressBlock { visible: !root.compactLayout; width: parent.width; fontSize: 26 }
                Text {
                    width: parent.width
                    text: "手机扫码，或在手机上手动输入这个地址"
                    font.pixelSize: 13
                    color: "#46403A"
                    wrapMode: Text.Wrap
                }
                Row {
                    objectName: "home-relay-connection"
                    spacing: 6
                    Rectangle {
                        visible: root.vm.phoneConnected
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: "#18A957"
                    }
                    Spinner {
                        objectName: "home-relay-waiting-spinner"
                        visible: !root.vm.phoneConnected
                        size: 12
                        color: "#8A8178"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "home-relay-connection-text"
                        text: root.vm.phoneConnected
                              ? (root.vm.phoneAddress !== "" ? "手机已连接 · " + root.vm.phoneAddress : "手机已连接")
                              : "等待手机连接"
                        font.pixelSize: 13
                        color: root.vm.phoneConnected ? "#0A6E3A" : "#46403A"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        AddressBlock { visible: root.compactLayout; width: parent.width; fontSize: 22 }
        LevelRow {
            objectName: "home-relay-level-system"
            width: parent.width
            label: "电脑声音"
            iconName: "desktop"
            source: 0
            heard: root.vm.systemHeard
        }
        LevelRow {
            objectName: "home-relay-level-microphone"
            width: parent.width
            label: "麦克风"
            iconName: "mic"
            source: 1
            heard: root.vm.microphoneHeard
        }
        InlineError {
            visible: root.vm.errorText !== ""
            width: parent.width
            text: root.vm.errorText
        }
        AppButton {
            objectName: "home-relay-stop"
            width: parent.width
            height: 48
            fullWidth: true
            label: "停止转发"
            icon.name: "close"
            variant: AppButton.Variant.Secondary
            hasAction: root.state === PcRelayViewModel.Running
            loading: root.state === PcRelayViewModel.Stopping
            onClicked: root.vm.stopRelay()
        }
    }

    // The meters tick only while the running body shows.
    Binding {
        target: root.card
        property: "metersRunning"
        value: root.runningBody && root.visible
    }
    Component.onDestruction: {
        if (root.card)
            root.card.metersRunning = false
    }

    component InfoRow: RowLayout {
        id: info
        property string label
        property string value
        property string subtitle
        width: parent ? parent.width : 0
        spacing: 12
        Text {
            Layout.preferredWidth: 48
            Layout.alignment: Qt.AlignTop
            text: info.label
            font.pixelSize: 13
            color: "#8A8178"
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: info.value
                font.pixelSize: 14
                color: "#17120E"
                wrapMode: Text.Wrap
            }
            Text {
                visible: info.subtitle !== ""
                width: parent.width
                text: info.subtitle
                font.pixelSize: 12
                color: "#8A8178"
                wrapMode: Text.Wrap
            }
        }
    }

    component InlineError: Row {
        id: inlineError
        property string text
        spacing: 6
        AppIcon { name: "error"; size: 16; color: "#B91C1C" }
        Text {
            width: inlineError.width - 22
            text: inlineError.text
            font.pixelSize: 13
            color: "#B91C1C"
            wrapMode: Text.Wrap
        }
    }

    component AddressBlock: Column {
        id: addressBlock
        property real fontSize: 26
        spacing: 2
        Text { text: "连接地址"; font.pixelSize: 12; color: "#8A8178" }
        Row {
            width: addressBlock.width
            spacing: 10
            Text {
                objectName: "home-relay-address"
                width: Math.min(implicitWidth, addressBlock.width - copyLink.width - 10)
                text: root.vm.address
                font.family: "Menlo, Consolas, Courier New"
                font.pixelSize: addressBlock.fontSize
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                elide: Text.ElideNone
                color: "#17120E"
            }
            TextLink {
                id: copyLink
                objectName: "home-relay-copy"
                anchors.bottom: parent.bottom
                text: root.card.copied ? "已复制" : "复制"
                Accessible.name: "复制连接地址"
                onClicked: root.card.copyAddress()
            }
        }
    }

    component LevelRow: RowLayout {
        id: levelRow
        property string label
        property string iconName
        property int source: 0
        property bool heard: false
        spacing: 8
        AppIcon { name: levelRow.iconName; size: 16; color: "#46403A" }
        Text {
            Layout.preferredWidth: 60
            text: levelRow.label
            font.pixelSize: 13
            color: "#46403A"
            elide: Text.ElideRight
        }
        ScrollingLevelMeter {
            id: meter
            objectName: levelRow.objectName + "-meter"
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            relayRule: true
            barCount: 24
            Accessible.role: Accessible.Indicator
            Accessible.name: levelRow.label + "音量"
            Connections {
                target: root.card
                function onMeterTick() {
                    meter.push(root.vm.liveLevel(levelRow.source), root.vm.liveSignal(levelRow.source))
                }
            }
        }
        Text {
            Layout.preferredWidth: 56
            horizontalAlignment: Text.AlignRight
            text: levelRow.heard ? "已听到" : "等待声音"
            font.pixelSize: 13
            font.weight: levelRow.heard ? Font.Medium : Font.Normal
            color: levelRow.heard ? "#0A6E3A" : "#8A8178"
        }
    }
}
