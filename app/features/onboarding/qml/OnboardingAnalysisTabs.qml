pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The two tabs of the analysis step, "简历分析" and "岗位分析", as equal segments with their shown
// status (a spinner while running, an error icon when failed, nothing when done); the current one
// in ink. Read as the page tabs of the list "分析报告", the current one selected: the name, then
// "，分析中" or "，失败".
Rectangle {
    id: root

    required property OnboardingAnalysisPageState pageState

    implicitHeight: root.pageState.switcherHeight(AppTheme.fontScale)
    radius: 14
    color: "white"
    border.width: 1
    border.color: OnboardingKit.border
    objectName: "onboarding-analysis-tabs"
    Accessible.role: Accessible.PageTabList
    Accessible.name: "分析报告"

    Row {
        id: row
        x: 4
        y: 4
        width: root.width - 8
        height: root.height - 8

        Repeater {
            model: [{ name: "简历分析", key: "onboarding-analysis-tab-resume" },
                    { name: "岗位分析", key: "onboarding-analysis-tab-jd" }]
            delegate: T.TabButton {
                id: segment
                required property var modelData
                required property int index
                readonly property int status: segment.index === 0 ? root.pageState.resumeStatus : root.pageState.jdStatus
                readonly property bool current: root.pageState.currentTab === segment.index
                objectName: segment.modelData.key
                width: row.width / 2
                height: row.height
                focusPolicy: Qt.TabFocus
                checkable: false
                checked: segment.current
                text: segment.modelData.name
                Accessible.name: segment.modelData.name + (segment.status <= 1 ? "，分析中" : segment.status === 3 ? "，失败" : "")
                Accessible.checkable: true
                Accessible.checked: segment.current
                Accessible.selected: segment.current
                onClicked: root.pageState.chooseTab(segment.index)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 10
                    color: segment.current ? OnboardingKit.ink : "transparent"
                    FocusRing { control: segment; controlRadius: 10; shown: segment.visualFocus }
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Text {
                            text: segment.modelData.name
                            color: segment.current ? "white" : OnboardingKit.body
                            font.family: AppTheme.sansFamily
                            font.pixelSize: 15 * AppTheme.fontScale
                            font.weight: segment.current ? Font.Bold : Font.Medium
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                        Spinner {
                            objectName: segment.modelData.key + "-spinner"
                            visible: segment.status <= 1
                            size: 12
                            color: segment.current ? "white" : OnboardingKit.muted
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppIcon {
                            objectName: segment.modelData.key + "-error"
                            visible: segment.status === 3
                            name: "error"
                            size: 14
                            color: segment.current ? "white" : OnboardingKit.error
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
