pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One of the create form's drop-downs: an outlined white field with its label above the value;
// choosing an item reports its index.
T.ComboBox {
    id: root

    required property string label
    required property var labels
    required property int selectedIndex
    // The values on one line, cut with an ellipsis (a resume analysis's title); otherwise each
    // shows whole, on the lines it takes.
    property bool oneLine: false

    signal chosen(int index)

    model: root.labels
    currentIndex: root.selectedIndex
    implicitWidth: 280
    implicitHeight: Math.max(56, root.contentItem.implicitHeight + 8)
    Accessible.name: root.label
    onActivated: index => root.chosen(index)

    background: Rectangle {
        radius: 10
        color: AppTheme.white
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? AppTheme.accent : AppTheme.border
        opacity: root.enabled ? 1 : 0.45
    }
    contentItem: Column {
        leftPadding: 14
        rightPadding: 40
        topPadding: 8
        spacing: 2
        opacity: root.enabled ? 1 : 0.45
        Text {
            width: root.width - 54
            text: root.label
            color: AppTheme.secondaryText
            font: AppTheme.fixedFont(12)
            elide: Text.ElideRight
        }
        Text {
            objectName: "mock-create-picker-value"
            width: root.width - 54
            text: root.selectedIndex >= 0 ? root.displayText : "请选择"
            color: root.selectedIndex >= 0 ? AppTheme.ink : AppTheme.mutedText
            font: AppTheme.fixedFont(14)
            wrapMode: root.oneLine ? Text.NoWrap : Text.Wrap
            elide: root.oneLine ? Text.ElideRight : Text.ElideNone
        }
    }
    indicator: AppIcon {
        x: root.width - width - 12
        y: (root.height - height) / 2
        name: "expand_more"
        size: 20
        color: AppTheme.secondaryText
        opacity: root.enabled ? 1 : 0.45
    }
    delegate: T.ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: Math.max(40, option.implicitContentHeight + 16)
        // The row the keys are on is the one lit.
        highlighted: option.activeFocus || (root.highlightedIndex === option.index && !list.activeFocus)
        Accessible.name: option.modelData
        contentItem: Text {
            objectName: "mock-create-picker-option"
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: Text.AlignVCenter
            text: option.modelData
            color: AppTheme.ink
            font: AppTheme.fixedFont(14, option.index === root.selectedIndex ? 600 : 400)
            wrapMode: root.oneLine ? Text.NoWrap : Text.Wrap
            elide: root.oneLine ? Text.ElideRight : Text.ElideNone
        }
        background: Rectangle { color: option.highlighted || option.hovered ? "#FBF9F6" : AppTheme.white }
    }
    popup: T.Popup {
        y: root.height + 4
        width: root.width
        // Kept inside the window: near its bottom edge the list moves up over the box.
        margins: 8
        implicitHeight: Math.min(list.contentHeight + 8, 320)
        padding: 4
        focus: true
        // The list holds the keyboard while it is open: its current row (the choice, at first)
        // has the focus, Up and Down move it, Space or Enter choose it, Escape closes the list.
        contentItem: ListView {
            id: list
            clip: true
            focus: true
            implicitHeight: contentHeight
            model: root.delegateModel
            currentIndex: root.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border
        }
    }
}
