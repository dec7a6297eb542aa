pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The review as a page (compact layouts): an app bar whose back control shows while nothing is
// being saved, and the workspace.
Rectangle {
    id: root
    objectName: "knowledge-import-review-screen"

    required property KnowledgeImportReview review

    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Escape", "Back"]
        onActivated: root.review.requestClose()
    }

    GlobalAppBar {
        id: bar
        width: parent.width
        title: L.t("审核候选知识", "Review knowledge candidates")
        showBack: !root.review.saving
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.review.requestClose()
    }
    KnowledgeImportReviewWorkspace {
        anchors.top: bar.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: parent.width
        inset: 16
        review: root.review
    }
}
