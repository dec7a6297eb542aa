pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase
import Velmotin.Materials

// "/resumes", "资料": the knowledge-base card, the resumes and the job-description analyses on one
// scrolling page, with the import strip above it. Expanded windows (980 and more) put the two
// sections side by side under a larger title; narrower ones stack everything in a list that is
// pulled down to refresh, with the study section at the bottom on compact windows (below 700).
Item {
    id: root
    objectName: "materials-screen"

    required property MaterialsScreenState screenState

    readonly property real windowWidth: root.Window.width > 0 ? root.Window.width : root.width
    readonly property bool expanded: root.windowWidth >= 980
    readonly property bool compactWindow: root.windowWidth < 700

    Binding {
        target: root.screenState
        property: "windowWidth"
        value: root.windowWidth
    }
    Component.onCompleted: root.screenState.start()
    Component.onDestruction: root.screenState.dispose()

    ResumeDirectoryDialogs {
        id: dialogs
        screenState: root.screenState
        expanded: root.expanded
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    ResumeImportStatusStrip {
        id: strip
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        strip: root.screenState.importStrip
        height: strip.visible ? strip.implicitHeight : 0
    }

    Flickable {
        id: scroll
        objectName: root.expanded ? "materials-expanded-scroll" : "materials-compact-scroll"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.height + 48
        // Compact layouts scroll even when short, for the pull-to-refresh.
        boundsBehavior: root.expanded ? Flickable.StopAtBounds : Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (!root.expanded && scroll.contentY < -72) root.screenState.refreshAll()

        Spinner {
            objectName: "materials-refresh-indicator"
            visible: root.screenState.refreshing || (!root.expanded && scroll.contentY < -24)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(8, -scroll.contentY - 32)
            size: 22
            color: AppTheme.accent
        }

        Column {
            id: content
            readonly property real maxWidth: root.expanded ? 1280 : (root.compactWindow ? 100000 : 720)
            width: Math.min(scroll.width - (root.expanded ? 64 : 32), maxWidth)
            x: (scroll.width - width) / 2
            y: root.expanded ? 28 : 12
            spacing: 24

            Text {
                objectName: "materials-title"
                text: "资料"
                font: AppTheme.fixedFont(root.expanded ? 30 : 24, 700)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            MaterialsKnowledgeBaseCard {
                width: parent.width
                viewModel: root.screenState.knowledgeBase
                importViewModel: root.screenState.knowledgeImports
                wide: root.expanded
                onImportRequested: root.screenState.importKnowledgeFiles()
                onAddRequested: question => root.screenState.addKnowledgeItem(question)
                onItemOpened: row => root.screenState.openKnowledgeItem(row)
                onAllOpened: root.screenState.openKnowledgeBase()
                onExpandRequested: root.screenState.expandKnowledgeCapacity()
                KnowledgeImportRecentSection {
                    width: parent ? parent.width : 0
                    viewModel: root.screenState.knowledgeImports
                    onOpenBatch: batchId => root.screenState.openKnowledgeBatch(batchId)
                    onImportRequested: root.screenState.importKnowledgeFiles()
                }
            }
            Grid {
                width: parent.width
                columns: root.expanded ? 2 : 1
                columnSpacing: 32
                rowSpacing: 24
                verticalItemAlignment: Grid.AlignTop
                readonly property real columnWidth: root.expanded ? (width - columnSpacing) / 2 : width
                MaterialsResumeSection {
                    width: parent.columnWidth
                    screenState: root.screenState
                    dialogs: dialogs
                }
                MaterialsJdSection {
                    width: parent.columnWidth
                    viewModel: root.screenState.jd
                    onOpenAttempt: attemptId => root.screenState.openJdAnalysis("detail", attemptId)
                    onSeeAll: root.screenState.openJdAnalysis("dashboard", 0)
                    onCreate: root.screenState.openJdAnalysis("create", 0)
                }
            }
            MaterialsStudySection {
                width: parent.width
                visible: root.compactWindow
                onOpenQuestionBank: root.screenState.openQuestionBank()
            }
        }
    }
}
