pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.JdAnalysis

// One job-description analysis in the materials list style: a briefcase tile, the title
// ("未命名岗位" when blank) and one status line (creation date + "添加", " · ", the status), with a
// spinner while it waits or runs and a warning icon when it failed. Compact draws it smaller;
// selected highlights it. Identified as "materials-jd-" + id unless given another objectName.
// Chinese in both languages.
T.ItemDelegate {
    id: root

    // {attemptId, status, title, createdAt}.
    required property var summary
    property bool compact: false
    property bool selected: false
    property bool divider: true

    signal tapped()

    readonly property int status: root.summary.status
    readonly property string shownTitle: String(root.summary.title).trim() === "" ? "未命名岗位" : String(root.summary.title).trim()
    readonly property bool progressCue: root.status === 0 || root.status === 1
    readonly property bool warningCue: root.status === 3
    readonly property color toneColor: root.warningCue ? "#A0470A" : AppTheme.secondaryText
    readonly property string subtitle: JdAnalysisFormat.attemptSubtitle(root.summary.createdAt, root.status)

    objectName: "materials-jd-" + root.summary.attemptId
    text: root.shownTitle
    Accessible.name: root.shownTitle
    Accessible.description: root.subtitle
    Accessible.selected: root.selected
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    implicitHeight: Math.max(root.compact ? 56 : 64, texts.implicitHeight + 20)

    onClicked: root.tapped()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: root.selected ? 10 : 0
        color: root.selected ? "#F1ECE4" : (root.down ? AppTheme.pageBackground : "transparent")
        FocusRing {
            control: root
            controlRadius: root.selected ? 10 : 0
            shown: root.visualFocus
        }
        Rectangle {
            visible: root.divider && !root.selected
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: AppTheme.border
        }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        width: root.compact ? 32 : 40
        height: width
        radius: 10
        color: root.selected ? AppTheme.white : AppTheme.pageBackground
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        AppIcon {
            anchors.centerIn: parent
            name: "work"
            size: root.compact ? 16 : 20
            color: AppTheme.ink
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            objectName: "materials-jd-title"
            width: parent.width
            text: root.shownTitle
            color: AppTheme.ink
            font: AppTheme.fixedFont(root.compact ? 14 : 16, 600)
            wrapMode: Text.Wrap
            maximumLineCount: root.compact ? 4 : 2
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            spacing: 6
            Spinner {
                objectName: "materials-jd-spinner"
                visible: root.progressCue
                size: 12
                color: AppTheme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            AppIcon {
                objectName: "materials-jd-warning"
                visible: root.warningCue
                name: "warning"
                size: 13
                color: root.toneColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "materials-jd-status"
                width: parent.width - (root.progressCue || root.warningCue ? 20 : 0)
                text: root.subtitle
                color: root.toneColor
                font: AppTheme.fixedFont(root.compact ? 12 : 13)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    AppIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 18
        color: AppTheme.mutedText
    }
}
