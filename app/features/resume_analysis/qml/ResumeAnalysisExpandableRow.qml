pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One row of an older report's section: number, badge, title and (while closed) a three-line
// preview; a tap opens its detail fields below. Its open state is kept by the report under the
// row's key, so it survives a rebuild.
Column {
    id: root

    required property var row
    property bool expanded: false
    readonly property string tone: root.row.tone ?? "neutral"
    readonly property color numberColor: root.tone === "positive" ? "#0A6E3A" : root.tone === "warning" ? "#A0470A" : "#B0512E"
    readonly property var fields: root.row.fields ?? []

    signal toggle()

    objectName: root.row.key
    clip: true

    T.AbstractButton {
        id: header
        objectName: root.row.key + "-toggle"
        width: root.width
        implicitHeight: texts.implicitHeight + 28
        focusPolicy: Qt.TabFocus
        // A toggle button for screen readers: checked while open.
        checkable: true
        checked: root.expanded
        Accessible.name: titleText.text
        onToggled: root.toggle()
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        background: Item {
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            FocusRing {
                control: header
                shown: header.visualFocus
            }
        }
        contentItem: Item {
            Text {
                y: 14
                text: ResumeAnalysisText.twoDigits((root.row.position ?? 0) + 1)
                font: AppTheme.titleSmall
                color: root.numberColor
            }
            Column {
                id: texts
                x: 40
                y: 14
                width: header.width - 76
                spacing: 6
                Rectangle {
                    objectName: root.row.key + "-badge"
                    visible: (root.row.badge ?? "") !== ""
                    width: Math.min(badgeText.implicitWidth + 16, 220)
                    height: badgeText.implicitHeight + 6
                    radius: height / 2
                    color: root.tone === "positive" ? "#E4F3EA" : root.tone === "warning" ? "#FEF1D6" : "#FBF9F6"
                    border.width: root.tone === "neutral" ? 1 : 0
                    border.color: "#E0D9D1"
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, 204)
                        text: root.row.badge ?? ""
                        font: AppTheme.labelSmall
                        color: root.tone === "positive" ? "#0A6E3A" : root.tone === "warning" ? "#A0470A" : "#46403A"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    HoverHandler {
                        id: badgeHover
                    }
                    T.ToolTip {
                        visible: badgeHover.hovered && badgeText.truncated
                        // Kept inside the window at its edges.
                        margins: 6
                        text: root.row.badge ?? ""
                        contentItem: Text {
                            text: root.row.badge ?? ""
                            color: AppTheme.white
                            font: AppTheme.labelSmall
                        }
                        background: Rectangle {
                            color: AppTheme.ink
                            radius: 6
                        }
                    }
                }
                Text {
                    id: titleText
                    objectName: root.row.key + "-title"
                    width: parent.width
                    text: (root.row.title ?? "") !== "" ? root.row.title : L.t("条目", "Item") + " " + ((root.row.position ?? 0) + 1)
                    font: AppTheme.titleSmall
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: root.row.key + "-preview"
                    visible: !root.expanded && (root.row.preview ?? "") !== ""
                    width: parent.width
                    text: root.row.preview ?? ""
                    font: AppTheme.bodySmall
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
            AppIcon {
                anchors.right: parent.right
                y: 16
                name: "expand_more"
                size: 18
                color: AppTheme.mutedText
                rotation: root.expanded ? 180 : 0
                Behavior on rotation {
                    NumberAnimation {
                        duration: AppTheme.reducedMotion ? 0 : 200
                    }
                }
            }
        }
    }
    Item {
        width: root.width
        height: root.expanded ? detailsBox.height + 16 : 0
        visible: height > 0
        clip: true
        Behavior on height {
            NumberAnimation {
                duration: AppTheme.reducedMotion ? 0 : 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
            }
        }
        Rectangle {
            id: detailsBox
            objectName: root.row.key + "-details"
            x: 40
            y: 8
            width: parent.width - 40
            height: details.implicitHeight + 24
            radius: 12
            color: "#FBF9F6"
            border.width: 1
            border.color: AppTheme.border
            Column {
                id: details
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                Repeater {
                    model: root.fields
                    delegate: ResumeAnalysisReportField {
                        required property var modelData
                        width: details.width
                        field: modelData
                    }
                }
            }
        }
    }
}
