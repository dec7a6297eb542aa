pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// The phone's scanner for the PC's QR code: while the camera is wanted, the camera view under the
// dimmed overlay with its scan window, the guide, the notice and "扫不了？…"; otherwise the camera
// permission page of the phase. Back never pops at once: the camera stops first.
Item {
    id: root
    objectName: "pc-connect-scanner-screen"

    required property PcConnectScannerState state
    // The window's top safe inset (none on this build's windows).
    property real topInset: 0
    property real bottomInset: 0
    readonly property rect scanWindow: root.state.scanWindow(root.width, root.height, root.topInset)

    focus: true
    // The pop guard: a back that comes while the page may not pop yet cancels the scan.
    Keys.onEscapePressed: if (!root.state.allowPop) root.state.popRefused()
    Keys.onBackPressed: if (!root.state.allowPop) root.state.popRefused()

    Connections {
        target: Qt.application
        function onStateChanged() { root.state.appLifecycleChanged(Qt.application.state === Qt.ApplicationActive) }
    }

    // ---- Camera view ----
    Rectangle {
        id: cameraPage
        anchors.fill: parent
        visible: root.state.showsCamera
        color: "#0B0A09"

        Rectangle {
            objectName: "written-test-pairing-camera-preview"
            anchors.fill: parent
            color: "black"
        }
        PcScannerOverlay {
            objectName: "pc-connect-scanner-overlay"
            anchors.fill: parent
            windowRect: root.scanWindow
            accent: AppTheme.accent
        }
        Item {
            id: topBar
            y: root.topInset
            width: parent.width
            height: 56
            AppIconButton {
                objectName: "pc-connect-scanner-close"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                iconColor: "white"
                iconSize: 24
                toolTip: "关闭"
                Accessible.name: "关闭"
                onClicked: root.state.cancelScan()
            }
            Text {
                anchors.centerIn: parent
                text: root.state.title
                font: AppTheme.fixedFont(17, 600)
                color: "white"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        PcScannerGuide {
            x: 24
            y: root.scanWindow.y + root.scanWindow.height + 28
            width: parent.width - 48
            interviewOnly: root.state.interviewOnly
        }
        Column {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.bottomInset + 24
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            PcScannerNotice {
                objectName: root.state.noticeBusy ? "pc-connect-scan-accepted" : "pc-connect-scan-rejection"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.state.noticeText !== ""
                text: root.state.noticeText
                busy: root.state.noticeBusy
                maxWidth: parent.width
            }
            PcManualEntryPill {
                objectName: "pc-connect-scanner-manual-entry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "扫不了？" + root.state.manualEntryLabel
                hasAction: root.state.manualEntryEnabled
                onClicked: root.state.openManualEntry()
            }
        }
        Spinner {
            objectName: "pc-connect-scanner-starting"
            anchors.centerIn: parent
            visible: root.state.phaseName === "starting"
            color: "white"
            size: 32
        }
    }

    // ---- Permission page ----
    Rectangle {
        anchors.fill: parent
        visible: !root.state.showsCamera
        color: AppTheme.white

        GlobalAppBar {
            id: appBar
            y: root.topInset
            width: parent.width
            title: root.state.title
            showBack: true
            hasBackAction: true
            showBottomDivider: true
            onBackRequested: root.state.cancelScan()
        }
        Flickable {
            anchors.top: appBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: Math.max(height, permissionColumn.implicitHeight + 64)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: permissionColumn
                objectName: "pc-connect-camera-state"
                width: Math.min(parent.width - 48, 420)
                x: (parent.width - width) / 2
                y: Math.max(32, (Math.max(parent.height, implicitHeight + 64) - implicitHeight) / 2 - 24)
                spacing: 14
                readonly property bool checking: root.state.phaseName === "checkingPermission"
                                                 || root.state.phaseName === "requestingPermission"

                Spinner {
                    visible: permissionColumn.checking
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 32
                    color: AppTheme.accent
                }
                Rectangle {
                    visible: !permissionColumn.checking
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: 32
                    color: root.state.phaseName === "unavailable" ? "#FCE9DC" : AppTheme.pageBackground
                    AppIcon {
                        anchors.centerIn: parent
                        name: root.state.phaseName === "unavailable" ? "no_camera" : "camera"
                        size: 30
                        color: root.state.phaseName === "unavailable" ? "#C2561A" : AppTheme.ink
                    }
                }
                Text {
                    objectName: "pc-connect-camera-title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.state.permissionTitle
                    font: AppTheme.fixedFont(20, 700)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "pc-connect-camera-body"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.state.permissionBody
                    font: AppTheme.fixedFont(14)
                    lineHeight: 1.5
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 6; visible: !permissionColumn.checking }
                AppButton {
                    objectName: "pc-connect-camera-primary-action"
                    visible: !permissionColumn.checking
                    width: parent.width
                    fullWidth: true
                    label: root.state.permissionAction
                    onClicked: root.state.primaryAction()
                }
                AppButton {
                    objectName: "pc-connect-camera-manual-entry"
                    visible: !permissionColumn.checking
                    width: parent.width
                    fullWidth: true
                    variant: AppButton.Variant.Secondary
                    label: root.state.manualEntryLabel
                    icon.name: "keyboard"
                    onClicked: root.state.openManualEntry()
                }
            }
        }
    }

    Rectangle {
        objectName: "pc-connect-scanner-privacy-shield"
        anchors.fill: parent
        visible: root.state.privacyShield
        color: "black"
    }
}
