// Not ComponentBehavior: Bound: the layouts are created by a Loader (Qt 6.4 refuses a bound
// Component there).
import QtQuick
import Velmotin.Core
import Velmotin.Onboarding

// The analysis step: what the interviewer may ask, in a resume tab and a job tab that each wait for
// their analysis and then show its report, and the bottom bar with the preparation's progress,
// failures and the way on. One column: the tabs stacked, each scrolling under a pinned switcher.
// Two columns: the switcher, the report's contents (following the reading, jumping on a tap) and
// the bar on the left, the report panels on the right. All texts are Chinese.
Item {
    id: root

    required property OnboardingFlowViewModel flow
    // Page-wide input counts only while true.
    property bool routeCurrent: true

    readonly property bool twoColumns: OnboardingKit.twoColumns(root.Window.width, root.Window.height)
    readonly property alias pageState: analysis

    objectName: "onboarding-analysis-page"
    // A screen reader names the step by its title as the focus comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: "先看看面试官可能问你什么"

    OnboardingAnalysisPageState {
        id: analysis
        flow: root.flow
    }

    // Value-seen: once the resume tab stands with its finished report, after that frame, while the
    // page is shown.
    readonly property bool insightDue: analysis.currentTab === 0 && analysis.resumeStatus === 2 && !analysis.insightSeenRequested
    readonly property var hostWindow: root.Window.window
    onInsightDueChanged: if (root.insightDue && root.hostWindow) root.hostWindow.requestUpdate()
    onHostWindowChanged: if (root.insightDue && root.hostWindow) root.hostWindow.requestUpdate()
    Connections {
        target: root.hostWindow
        enabled: root.insightDue
        function onAfterAnimating() {
            if (root.visible)
                analysis.markInsightSeenIfDue()
        }
    }

    function partName(index) {
        return "ReportPart(ReportPartKind.topic, " + index + ")"
    }

    Loader {
        id: layout
        anchors.fill: parent
        sourceComponent: root.twoColumns ? twoColumnLayout : oneColumnLayout
    }

    // ---- One column ----
    Component {
        id: oneColumnLayout
        Item {
            id: one
            objectName: "onboarding-analysis-one-column"

            Item {
                id: tabs
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bar.top

                Repeater {
                    model: 2
                    delegate: Item {
                        id: tabView
                        required property int index
                        anchors.fill: parent
                        visible: analysis.currentTab === tabView.index
                        objectName: tabView.index === 0 ? "onboarding-analysis-tab-view-resume" : "onboarding-analysis-tab-view-jd"

                        // The switcher pinned to the top once the content scrolls under it: drawn
                        // over the report, and before it in the Tab order (the tabs choose what the
                        // report below shows).
                        Rectangle {
                            id: pinned
                            z: 1
                            readonly property bool stuck: scroller.contentY - scroller.originY > column.y + switcherSlot.y
                            objectName: "onboarding-analysis-pinned-switcher"
                            x: 0
                            y: Math.max(0, column.y + switcherSlot.y - (scroller.contentY - scroller.originY))
                            width: parent.width
                            height: switcherSlot.height
                            color: pinned.stuck ? OnboardingKit.paper : "transparent"
                            Rectangle {
                                visible: pinned.stuck
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: OnboardingKit.hairline
                            }
                            OnboardingAnalysisTabs {
                                x: 24
                                y: 11
                                width: parent.width - 48
                                pageState: analysis
                            }
                        }
                        Flickable {
                            id: scroller
                            objectName: "onboarding-analysis-scroll"
                            anchors.fill: parent
                            contentWidth: width
                            contentHeight: column.height + 32
                            boundsBehavior: Flickable.StopAtBounds
                            flickableDirection: Flickable.VerticalFlick
                            clip: true

                            Column {
                                id: column
                                x: 24
                                y: 16
                                width: scroller.width - 48
                                spacing: 0

                                OnboardingTitle {
                                    width: column.width
                                    lead: "先看看面试官"
                                    parts: [{ text: "可能", marked: false }, { text: "问你什么", marked: true }]
                                    size: Math.min(54, column.width / 6.6)
                                }
                                // Where the switcher stands before it pins.
                                Item {
                                    id: switcherSlot
                                    width: column.width
                                    height: analysis.switcherHeight(AppTheme.fontScale) + 22
                                }
                                OnboardingAnalysisTabContent {
                                    width: column.width
                                    pageState: analysis
                                    tab: tabView.index
                                    flickable: scroller
                                }
                            }
                        }
                    }
                }
            }

            OnboardingAnalysisBar {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: implicitHeight
                pageState: analysis
                withInsets: true
            }
        }
    }

    // ---- Two columns ----
    Component {
        id: twoColumnLayout
        Item {
            id: two
            objectName: "onboarding-analysis-two-columns"
            readonly property bool tall: two.height >= 600
            readonly property bool wide: two.width >= 1000
            readonly property real gap: two.tall ? 22 : 14

            // Jumps of each tab's panel to a part: the highlight first, then the scroll if the
            // part is there.
            function jumpTo(tab: int, part: string) {
                analysis.setReading(tab, part)
                const panel = panels.itemAt(tab)
                if (panel)
                    panel.jumpTo(part)
            }

            Column {
                id: left
                x: 40
                y: two.tall ? 32 : 20
                width: two.wide ? 340 : 312
                height: two.height - y - 24
                spacing: two.gap

                OnboardingTitle {
                    id: title
                    width: left.width
                    lead: "先看看面试官"
                    parts: [{ text: "可能", marked: false }, { text: "问你什么", marked: true }]
                    size: two.tall ? 50 : 42
                }
                OnboardingAnalysisTabs {
                    id: switcher
                    width: left.width
                    pageState: analysis
                }
                OnboardingAnalysisContents {
                    id: contents
                    objectName: "onboarding-analysis-contents"
                    width: left.width
                    height: Math.max(0, left.height - title.height - switcher.height - bar.height - 3 * two.gap)
                    itemHeight: two.tall ? 44 : 40
                    entries: analysis.currentTab === 0 ? analysis.resumeContents : analysis.jdContents
                    reading: analysis.currentTab === 0 ? analysis.resumeReading : analysis.jdReading
                    onEntryTapped: part => two.jumpTo(analysis.currentTab, part)
                }
                OnboardingAnalysisBar {
                    id: bar
                    width: left.width
                    height: implicitHeight
                    pageState: analysis
                }
            }

            Item {
                id: right
                x: left.x + left.width + 48
                y: 0
                width: two.width - x - 40
                height: two.height

                Repeater {
                    id: panels
                    model: 2
                    delegate: Flickable {
                        id: panel
                        required property int index
                        readonly property var entries: panel.index === 0 ? analysis.resumeContents : analysis.jdContents
                        property var found: ({})
                        objectName: panel.index === 0 ? "onboarding-analysis-panel-resume" : "onboarding-analysis-panel-jd"
                        anchors.fill: parent
                        visible: analysis.currentTab === panel.index
                        contentWidth: width
                        contentHeight: panelColumn.height + panelColumn.y + 40
                        boundsBehavior: Flickable.StopAtBounds
                        flickableDirection: Flickable.VerticalFlick
                        clip: true

                        onEntriesChanged: panel.found = ({})
                        onContentYChanged: panel.follow()
                        onContentHeightChanged: panel.follow()
                        onHeightChanged: panel.follow()

                        // The part's wrapper under the report (found once, kept while it lives).
                        function partItem(part: string): Item {
                            const name = analysis.partKey(panel.index, part)
                            let item = panel.found[name]
                            if (item && item.parent)
                                return item
                            item = panel.findNamed(panelColumn, name)
                            if (item)
                                panel.found[name] = item
                            return item
                        }
                        function findNamed(item: Item, name: string): Item {
                            for (let i = 0; i < item.children.length; ++i) {
                                const child = item.children[i]
                                if (child.objectName === name)
                                    return child
                                const below = panel.findNamed(child, name)
                                if (below)
                                    return below
                            }
                            return null
                        }
                        // The scroll offset that brings the part's top to the top, less 6.
                        function topOf(part: string) {
                            const item = panel.partItem(part)
                            if (!item || !item.visible)
                                return null
                            return item.mapToItem(panel.contentItem, 0, 0).y - 6
                        }
                        function follow() {
                            if (!panel.visible || analysis.scrollsRunning > 0)
                                return
                            const tops = []
                            for (let i = 0; i < panel.entries.length; ++i) {
                                if (panel.entries[i].part !== "")
                                    tops.push(panel.topOf(panel.entries[i].part))
                            }
                            if (tops.length === 0)
                                return
                            analysis.follow(panel.index, tops, panel.contentY - panel.originY, panel.height,
                                             panel.contentHeight - panel.height)
                        }
                        function jumpTo(part: string) {
                            const top = panel.topOf(part)
                            if (top === null)
                                return
                            const target = Math.max(0, Math.min(top, Math.max(0, panel.contentHeight - panel.height))) + panel.originY
                            jump.stop()
                            analysis.beginScroll()
                            if (AppTheme.reducedMotion) {
                                panel.contentY = target
                                analysis.endScroll()
                            } else {
                                jump.to = target
                                jump.start()
                            }
                        }

                        NumberAnimation {
                            id: jump
                            target: panel
                            property: "contentY"
                            duration: 320
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
                            onRunningChanged: if (!running) analysis.endScroll()
                        }

                        Column {
                            id: panelColumn
                            y: two.tall ? 32 : 20
                            width: panel.width
                            OnboardingAnalysisTabContent {
                                width: panelColumn.width
                                pageState: analysis
                                tab: panel.index
                                partLayout: true
                                flickable: panel
                                onTopicRequested: index => two.jumpTo(panel.index, root.partName(index))
                            }
                        }
                    }
                }
            }
        }
    }
}
