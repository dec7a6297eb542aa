pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One plan: its job title, the resume, status and coverage line, and the start button. A plan that
// has just become ready carries "新计划已准备好" and a green accent for a few seconds.
Rectangle {
    id: root

    required property int index
    required property real attemptId
    required property string title
    required property string statusLine
    required property string actionLabel
    required property bool actionEnabled
    required property bool preparing
    required property bool highlighted
    property bool lastRow: false
    property real sideMargin: 20

    signal startRequested(real attemptId)

    objectName: "mock-plan-row-" + root.attemptId
    implicitHeight: content.implicitHeight + 32
    color: root.highlighted ? "#EEF8F1" : "transparent"
    Behavior on color { ColorAnimation { duration: AppTheme.reducedMotion ? 0 : 180 } }

    Rectangle {
        width: 3
        height: parent.height - 16
        y: 8
        x: root.sideMargin - 10
        radius: 2
        color: "#1F8A4C"
        opacity: root.highlighted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: AppTheme.reducedMotion ? 0 : 180 } }
    }

    readonly property bool wide: root.width >= 520

    Column {
        id: content
        x: root.sideMargin
        y: 16
        width: root.width - 2 * root.sideMargin
        spacing: 8

        Text {
            objectName: "mock-plan-ready-label"
            visible: root.highlighted
            text: "新计划已准备好"
            font: AppTheme.fixedFont(12, 600)
            color: "#1F8A4C"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: "新面试计划已准备好"
        }

        Item {
            width: parent.width
            implicitHeight: root.wide ? Math.max(texts.implicitHeight, startButton.implicitHeight)
                                      : texts.implicitHeight + 8 + startButton.implicitHeight

            Column {
                id: texts
                width: root.wide ? parent.width - startButton.width - 16 : parent.width
                spacing: 4
                Text {
                    objectName: "mock-plan-title"
                    // Read as drawn: what names the plan beside its button.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: root.title
                    font: AppTheme.fixedFont(15, 600)
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "mock-plan-status"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: root.statusLine
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            AppButton {
                id: startButton
                objectName: "mock-plan-start"
                x: root.wide ? parent.width - width : 0
                y: root.wide ? (parent.height - height) / 2 : texts.implicitHeight + 8
                width: root.wide ? implicitWidth : parent.width
                label: root.actionLabel
                // Named with the plan it starts: each plan has one, and the label alone does not
                // say which.
                Accessible.name: root.title !== "" ? root.actionLabel + "，" + root.title : root.actionLabel
                variant: AppButton.Variant.Secondary
                compact: true
                iconLoading: root.preparing
                hasAction: root.actionEnabled
                onClicked: root.startRequested(root.attemptId)
            }
        }
    }

    // A thin line to the next plan, under the whole row's content.
    Rectangle {
        visible: !root.lastRow
        anchors.bottom: parent.bottom
        x: root.sideMargin
        width: root.width - 2 * root.sideMargin
        height: 1
        color: AppTheme.border
    }
}
