pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One points pack of the paywall: the selection mark, the points, the price (a grey bar while the
// offer loads), the fit line and, with a first-order price, the original price struck through.
// The selected card is filled with the accent colour.
T.AbstractButton {
    id: root

    required property int points
    required property string price
    required property string originalPrice
    required property string fit
    required property bool placeholder
    required property bool selected

    readonly property color textColor: root.selected ? AppTheme.white : AppTheme.ink
    readonly property color subtleColor: root.selected ? Qt.rgba(1, 1, 1, 0.8) : AppTheme.secondaryText

    checkable: false
    checked: root.selected
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(76, content.implicitHeight + 28)
    implicitWidth: 320
    // One pack among the offer's, chosen or not: a radio button, whose state a screen reader
    // speaks, and its place among the packs (Qt 6.4 overwrites a control's Accessible.role; the
    // control declares the one it reads as).
    readonly property int accessibleRole: Accessible.RadioButton
    Accessible.name: root.points + " 点" + (root.price !== "" ? " " + root.price : "")
    // What else the card shows: the fit line and the original price struck through.
    Accessible.description: root.fit + (root.originalPrice !== "" ? L.t("，原价 ", ", was ") + root.originalPrice : "")
    Accessible.checkable: true
    Accessible.checked: root.selected
    // Selected too: a reader speaks the new state of the focused pack that Space chose.
    Accessible.selectable: true
    Accessible.selected: root.selected

    background: Rectangle {
        radius: 16
        color: root.selected ? AppTheme.accent : AppTheme.white
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? AppTheme.ink : (root.selected ? AppTheme.accent : AppTheme.border)
    }

    contentItem: Item {
        id: content
        implicitHeight: Math.max(mark.height, textColumn.implicitHeight)

        Rectangle {
            id: mark
            width: 20
            height: 20
            radius: 10
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            color: "transparent"
            border.width: 2
            border.color: root.selected ? AppTheme.white : AppTheme.strongBorder

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: root.selected
                color: AppTheme.white
            }
        }

        Column {
            id: textColumn
            anchors.left: mark.right
            anchors.leftMargin: 14
            anchors.right: priceColumn.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {
                width: parent.width
                text: root.points + " 点"
                color: root.textColor
                font.family: "MiSans"
                font.pixelSize: 22 * AppTheme.fontScale
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: root.fit
                color: root.subtleColor
                font: AppTheme.bodySmall
                wrapMode: Text.Wrap
            }
        }

        Column {
            id: priceColumn
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                anchors.right: parent.right
                visible: !root.placeholder
                text: root.price
                color: root.textColor
                font.family: "MiSans"
                font.pixelSize: 20 * AppTheme.fontScale
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "plan-price-placeholder"
                anchors.right: parent.right
                visible: root.placeholder
                width: 56
                height: 18
                radius: 6
                color: root.selected ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(0, 0, 0, 0.08)
            }
            Text {
                anchors.right: parent.right
                visible: root.originalPrice !== ""
                text: root.originalPrice
                color: root.subtleColor
                font.family: "MiSans"
                font.pixelSize: 13 * AppTheme.fontScale
                font.strikeout: true
            }
        }
    }
}
