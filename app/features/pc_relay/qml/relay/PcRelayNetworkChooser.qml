pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The drop-down of the relay's network candidates, each shown as its label; choosing one selects
// it in the view model. Shows no value while none is selected.
T.ComboBox {
    id: root

    required property var labels
    required property int selectedIndex

    signal chosen(int index)

    objectName: "pc-relay-network-chooser"
    model: root.labels
    currentIndex: root.selectedIndex
    implicitWidth: 360
    implicitHeight: 40
    Accessible.name: "选择电脑网络接口"
    onActivated: index => root.chosen(index)

    background: Rectangle {
        radius: 8
        color: AppTheme.white
        border.width: 1
        border.color: root.visualFocus ? AppTheme.accent : AppTheme.border
        opacity: root.enabled ? 1 : 0.45
    }
    contentItem: Text {
        leftPadding: 12
        rightPadding: 36
        verticalAlignment: Text.AlignVCenter
        text: root.selectedIndex >= 0 ? root.displayText : "请选择网络接口"
        color: root.selectedIndex >= 0 ? AppTheme.ink : AppTheme.secondaryText
        font: AppTheme.fixedFont(14)
        elide: Text.ElideRight
        opacity: root.enabled ? 1 : 0.45
    }
    indicator: AppIcon {
        x: root.width - width - 10
        y: (root.height - height) / 2
        name: "expand_more"
        size: 20
        color: AppTheme.secondaryText
    }
    delegate: T.ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 40
        // The row the keys are on is the one lit.
        highlighted: option.activeFocus || (root.highlightedIndex === option.index && !list.activeFocus)
        Accessible.name: option.modelData
        contentItem: Text {
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: Text.AlignVCenter
            text: option.modelData
            color: AppTheme.ink
            font: AppTheme.fixedFont(14, option.index === root.selectedIndex ? 600 : 400)
            elide: Text.ElideRight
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
