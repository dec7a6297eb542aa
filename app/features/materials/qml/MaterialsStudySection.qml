pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "学习": one row to the question bank's web page (compact windows only).
Column {
    id: root

    signal openQuestionBank()

    objectName: "materials-study-section"
    spacing: 8

    Text {
        text: "学习"
        font: AppTheme.fixedFont(20, 700)
        color: AppTheme.ink
    }
    T.ItemDelegate {
        id: row
        objectName: "materials-question-bank"
        width: parent.width
        implicitHeight: 64
        text: "面经题库"
        Accessible.name: "面经题库"
        Accessible.description: "按公司、岗位和知识点看真实面试题"
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        padding: 0
        onClicked: root.openQuestionBank()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            color: row.down ? AppTheme.pageBackground : "transparent"
            FocusRing { control: row; controlRadius: 0; shown: row.visualFocus }
        }
        contentItem: Item {}
        Rectangle {
            id: tile
            width: 40
            height: 40
            radius: 10
            color: AppTheme.pageBackground
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            AppIcon { anchors.centerIn: parent; name: "book"; size: 22; color: AppTheme.accent }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: arrow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text { text: "面经题库"; font: AppTheme.fixedFont(15, 600); color: AppTheme.ink }
            Text {
                width: parent.width
                text: "按公司、岗位和知识点看真实面试题"
                font: AppTheme.fixedFont(12, 400)
                color: AppTheme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        AppIcon { id: arrow; name: "north_east"; size: 20; color: AppTheme.secondaryText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter }
    }
}
