// Not ComponentBehavior: Bound: Qt 6.4 refuses to create a bound Component through a Loader
// ("outside its creation context"), and the live preview is created only once there is one.
import QtQuick
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.Materials

// "/resumes/upload": where one import stands and the resume as the service writes it (read-only,
// updated in place), or a placeholder until there is one. Expanded windows (980 and more) put a
// square back button and a large "导入简历" over a divider, all at most 1180 wide; narrower ones
// use the app bar and one column at most 720 wide. Leaving never stops the import.
Item {
    id: root
    objectName: "resume-import-screen"

    required property ResumeImportScreenState screenState

    readonly property bool wide: root.width >= 980

    Component.onCompleted: root.screenState.start()
    Component.onDestruction: root.screenState.dispose()

    Rectangle { anchors.fill: parent; color: AppTheme.pageBackground }

    GlobalAppBar {
        id: bar
        visible: !root.wide
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: root.wide ? 0 : implicitHeight
        title: "导入简历"
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.screenState.back()
    }

    Item {
        id: column
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.wide ? Math.min(root.width - 64, 1180) : Math.min(root.width, 720)

        Item {
            id: header
            visible: root.wide
            width: parent.width
            height: root.wide ? 88 : 0
            AppIconButton {
                id: backButton
                objectName: "resume-import-back"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                // The icon keeps its 20 in the middle of the square.
                padding: 12
                iconName: "arrow_back"
                iconColor: AppTheme.ink
                toolTip: L.t("返回", "Back")
                Accessible.name: L.t("返回", "Back")
                onClicked: root.screenState.back()
                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: 10
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border
                }
            }
            Text {
                anchors.left: backButton.right
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "导入简历"
                font: AppTheme.fixedFont(28, 700)
                color: AppTheme.ink
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppTheme.border
            }
        }

        ImportProgressPanel {
            id: panel
            anchors.top: header.bottom
            anchors.topMargin: root.wide ? 20 : 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.wide ? 0 : 16
            anchors.rightMargin: root.wide ? 0 : 16
            screenState: root.screenState
            wide: root.wide
        }

        Item {
            id: previewArea
            anchors.top: panel.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            ResumePreviewSkeleton {
                objectName: "resume-import-skeleton-area"
                anchors.fill: parent
                visible: !root.screenState.previewVisible
                wide: root.wide
                text: root.screenState.skeletonText
            }
            Loader {
                anchors.fill: parent
                active: root.screenState.previewVisible
                sourceComponent: previewComponent
            }
            Component {
                id: previewComponent
                ResumeView {
                    objectName: "resume-import-live-preview"
                    resume: root.screenState.preview
                    editable: false
                    layout: root.wide ? ResumeViewState.Expanded : ResumeViewState.Compact
                }
            }
        }
    }
}
