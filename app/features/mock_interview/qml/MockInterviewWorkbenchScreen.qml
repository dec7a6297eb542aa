import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.MockInterview

// The workbench "/mock-interview": the plans with their start buttons and, beside them on wide
// windows, the create form; on narrower ones a card whose "生成新计划" opens the create dialog
// (expanded layout) or the create page. Every decision is the screen state's. Not a bound
// document: Qt 6.4 refuses to make a list's header and footer from bound components.
Rectangle {
    id: root

    required property MockInterviewWorkbenchRouteOwner routeOwner

    readonly property MockInterviewWorkbenchScreenState st: root.routeOwner.screenState
    property real windowWidth: Window.width
    readonly property bool expanded: AppLayout.usesExpandedContent(root.windowWidth)
    readonly property bool twoColumns: root.expanded && body.width >= 900
    readonly property real sideMargin: root.expanded ? 32 : 20

    objectName: "mock-workbench-screen"
    color: AppTheme.pageBackground

    Connections {
        target: root.st
        function onDialogRequested() {
            createDialog.open()
        }
        function onScrollToTopRequested() {
            planList.positionViewAtBeginning()
        }
    }

    GlobalAppBar {
        id: appBar
        width: parent.width
        title: "模拟面试"
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1280, root.width)

        ListView {
            id: planList
            objectName: "mock-plan-list"
            width: root.twoColumns ? body.width - rail.width - 1 : body.width
            height: body.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.st.plans
            ScrollBar.vertical: AppScrollBar {}

            header: Column {
                width: planList.width
                topPadding: 24
                bottomPadding: 8
                spacing: 16

                Column {
                    x: root.sideMargin
                    width: parent.width - 2 * root.sideMargin
                    spacing: 6
                    Text {
                        width: parent.width
                        text: "和 AI 面试官真实对练"
                        font: AppTheme.fixedFont(22, 700)
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        text: "用已生成的计划开始练习。开始前会检查麦克风是否可用，每分钟消耗 10 砺点。"
                        font: AppTheme.fixedFont(14)
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }

                Rectangle {
                    objectName: "mock-workbench-message"
                    visible: root.st.errorMessage !== ""
                    x: root.sideMargin
                    width: parent.width - 2 * root.sideMargin
                    height: visible ? messageText.implicitHeight + 24 : 0
                    radius: 10
                    color: "#FDECEC"
                    AppIcon {
                        x: 12
                        y: 12
                        name: "error"
                        color: AppTheme.error
                        size: 18
                    }
                    Text {
                        id: messageText
                        objectName: "mock-workbench-message-text"
                        x: 40
                        y: 12
                        width: parent.width - 52
                        text: root.st.errorMessage
                        font: AppTheme.fixedFont(13)
                        color: AppTheme.error
                        wrapMode: Text.Wrap
                    }
                }

                Rectangle {
                    id: createEntry
                    objectName: "mock-create-entry"
                    visible: !root.twoColumns
                    readonly property bool wide: width >= 520
                    x: root.sideMargin
                    width: parent.width - 2 * root.sideMargin
                    height: visible ? entryContent.implicitHeight + 40 : 0
                    radius: 16
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border

                    Item {
                        id: entryContent
                        x: 20
                        y: 20
                        width: parent.width - 40
                        implicitHeight: createEntry.wide ? Math.max(entryTexts.implicitHeight, createButton.implicitHeight)
                                                         : entryTexts.implicitHeight + 12 + createButton.implicitHeight
                        Column {
                            id: entryTexts
                            width: createEntry.wide ? parent.width - createButton.width - 16 : parent.width
                            spacing: 4
                            Text {
                                width: parent.width
                                text: "准备下一场面试"
                                font: AppTheme.fixedFont(16, 700)
                                color: AppTheme.ink
                                wrapMode: Text.Wrap
                            }
                            Text {
                                width: parent.width
                                text: "选择简历与岗位分析，生成专属练习计划。"
                                font: AppTheme.fixedFont(13)
                                color: AppTheme.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }
                        AppButton {
                            id: createButton
                            objectName: "mock-create-open"
                            x: createEntry.wide ? parent.width - width : 0
                            y: createEntry.wide ? (parent.height - height) / 2 : entryTexts.implicitHeight + 12
                            width: createEntry.wide ? implicitWidth : parent.width
                            label: "生成新计划"
                            icon.name: "add"
                            compact: true
                            onClicked: root.st.openCreate(root.expanded)
                        }
                    }
                }

                Row {
                    x: root.sideMargin
                    spacing: 10
                    Text {
                        text: "面试计划"
                        font: AppTheme.fixedFont(16, 700)
                        color: AppTheme.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Spinner {
                        objectName: "mock-plans-loading"
                        visible: root.st.isLoading
                        size: 16
                        color: AppTheme.secondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            delegate: MockPlanRow {
                id: planRow
                width: planList.width
                sideMargin: root.sideMargin
                lastRow: planRow.index === planList.count - 1
                onStartRequested: attempt => root.st.startPlan(attempt)
            }

            footer: Column {
                width: planList.width
                bottomPadding: 32

                Column {
                    objectName: "mock-plans-empty"
                    visible: planList.count === 0
                    x: root.sideMargin
                    width: parent.width - 2 * root.sideMargin
                    topPadding: 24
                    bottomPadding: 24
                    spacing: 8
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "article"
                        color: AppTheme.mutedText
                        size: 32
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "还没有面试计划"
                        font: AppTheme.fixedFont(15, 600)
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "先选择一份简历分析和岗位分析，生成后就能开始针对性练习。"
                        font: AppTheme.fixedFont(13)
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }

                Item {
                    visible: root.st.hasMorePlans
                    width: parent.width
                    height: visible ? loadMore.implicitHeight + 24 : 0
                    AppButton {
                        id: loadMore
                        objectName: "mock-plans-load-more"
                        anchors.centerIn: parent
                        label: "加载更多"
                        variant: AppButton.Variant.Secondary
                        compact: true
                        hasAction: !root.st.isLoading
                        onClicked: root.st.loadMorePlans()
                    }
                }
            }
        }

        Rectangle {
            visible: root.twoColumns
            x: planList.width
            width: 1
            height: body.height
            color: AppTheme.border
        }

        Flickable {
            id: rail
            objectName: "mock-create-rail"
            visible: root.twoColumns
            x: body.width - width
            width: 300
            height: body.height
            contentHeight: railForm.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            MockCreateForm {
                id: railForm
                x: 20
                y: 24
                width: rail.width - 40
                formState: root.st.railForm
                showHeading: true
            }
        }
    }

    MockInterviewCreateDialog {
        id: createDialog
        formState: root.st.dialogForm
        onDismissed: destination => root.st.createDialogClosed(destination)
    }
}
