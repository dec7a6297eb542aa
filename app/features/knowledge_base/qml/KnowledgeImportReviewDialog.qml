pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.KnowledgeBase

// The review as a dialog (expanded layouts): at most 900 × 820, the workspace 680 high. A tap
// outside does not close it; its close control, shown while nothing is being saved, asks first
// when something changed.
Item {
    id: root
    objectName: "knowledge-import-review-dialog-page"

    required property KnowledgeImportReview review

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true

    Component.onCompleted: dialog.open()

    // The system's back asks as the close control does (refused while saving or already asking).
    Shortcut {
        sequences: ["Escape", "Back"]
        onActivated: root.review.requestClose()
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "knowledge-import-review-dialog"
        title: L.t("审核候选知识", "Review knowledge candidates")
        icon: "fact_check"
        maxWidth: 900
        maxHeight: 820
        scrollable: false
        barrierDismissible: false
        closeAllowed: false
        showCloseButton: !root.review.saving
        closePolicy: Popup.NoAutoClose
        onCloseRequested: root.review.requestClose()

        KnowledgeImportReviewWorkspace {
            width: parent.width
            height: Math.min(680, Math.max(280, root.height - 200))
            review: root.review
        }
    }
}
