pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Materials

// "全部简历": every resume of the list, page after page (the next page is asked for when the last
// row comes into view), with the same rows, menu and dialogs as the materials page and "添加简历".
Item {
    id: root
    objectName: "resume-list-all-page"

    required property MaterialsScreenState screenState
    required property Navigator router

    Rectangle { anchors.fill: parent; color: AppTheme.white }

    ResumeDirectoryDialogs {
        id: dialogs
        screenState: root.screenState
        expanded: root.width >= 980
    }

    GlobalAppBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "全部简历"
        showBack: true
        router: root.router
        showBottomDivider: true
        AppButton {
            objectName: "resume-list-all-add"
            label: L.t("添加简历", "Add resume")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: dialogs.addResume()
        }
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "resume-list-all-loading"
            visible: root.screenState.resumeState === "loading"
            anchors.centerIn: parent
            spacing: 10
            Spinner { anchors.horizontalCenter: parent.horizontalCenter; size: 24; color: AppTheme.accent }
            Text { text: "正在加载中"; font: AppTheme.bodyMedium; color: AppTheme.secondaryText }
        }
        Column {
            objectName: "resume-list-all-message"
            visible: root.screenState.resumeState === "failed" || root.screenState.resumeState === "empty"
            anchors.centerIn: parent
            spacing: 12
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.screenState.resumeState === "failed" ? L.t("加载失败", "Failed to load") : L.t("没有可用的简历", "No resumes available")
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
            }
            AppButton {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screenState.resumeState === "failed"
                label: L.t("重试", "Retry")
                compact: true
                onClicked: root.screenState.retryResumes()
            }
        }
        ListView {
            id: list
            objectName: "resume-list-all"
            // A list to screen readers: they count a row's place among the resumes.
            Accessible.role: Accessible.List
            Accessible.name: L.t("简历", "Resumes")
            visible: root.screenState.resumeState === "rows"
            anchors.top: parent.top
            anchors.bottom: moreRow.top
            width: Math.min(parent.width - 32, 760)
            anchors.horizontalCenter: parent.horizontalCenter
            clip: true
            // The list model itself: a page that arrives adds its rows below, where the reader is.
            model: root.screenState.resumeModel
            delegate: ResumeDirectoryRow {
                id: resumeRow
                required property int index
                required property string resumeId
                width: list.width
                row: root.screenState.resumeRowAt(resumeRow.index)
                divider: resumeRow.index < list.count - 1
                status: root.screenState.summaries.revision >= 0 ? root.screenState.summaries.statusFor(resumeRow.resumeId) : "none"
                isPreparing: root.screenState.summaries.isPreparing
                opening: root.screenState.openingResumeId === resumeRow.resumeId
                onOpened: analysisTab => root.screenState.openResume(resumeRow.resumeId, analysisTab)
                onRenameRequested: dialogs.rename(resumeRow.row)
                onDeleteRequested: dialogs.remove(resumeRow.row)
            }
        }
        // Under the list rather than its footer: a footer made while the page is pushed is asked
        // for before its component is ready, and never shows.
        MoreResumesRow {
            id: moreRow
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: list.width
            screenState: root.screenState
            visible: list.visible && root.screenState.hasMoreResumes
            view: list
            inView: list.atYEnd || list.contentHeight <= list.height
        }
    }
}
