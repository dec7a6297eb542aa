pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// The purchase card: the current capacity, the quantity with its stepper (1 to 100 packs), the
// capacity after the purchase, its cost and the balance, and the buy button when given one.
AppCard {
    id: root

    required property KnowledgeBaseViewModel viewModel
    required property KnowledgeBasePurchaseState purchase
    default property alias button: buttonSlot.data

    objectName: "knowledge-base-purchase-card"
    padding: 20

    component SummaryRow: Item {
        id: summary
        property string label
        property string value
        property bool emphasised: true
        width: parent ? parent.width : 0
        implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)
        Text { id: labelText; text: summary.label; font: AppTheme.fixedFont(14); color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
        Text {
            id: valueText
            objectName: summary.objectName + "-value"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: summary.value
            font: AppTheme.fixedFont(14, summary.emphasised ? 600 : 400)
            color: summary.emphasised ? "#17120E" : "#46403A"
        }
    }
    component Hairline: Item {
        width: parent ? parent.width : 0
        height: 17
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: AppTheme.border }
    }
    component StepButton: T.AbstractButton {
        id: step
        property string iconName
        property string tip
        width: 40
        height: 40
        focusPolicy: Qt.TabFocus
        Accessible.name: step.tip
        background: Rectangle {
            color: step.down ? "#F3EFEA" : "transparent"
            FocusRing { control: step; shown: step.visualFocus }
        }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: step.iconName; size: 18; color: step.enabled ? AppTheme.ink : "#736C64" }
        }
    }

    Column {
        width: parent.width
        spacing: 10

        Text { text: "当前容量"; font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
        KnowledgeBaseUsageBar {
            visible: root.viewModel.hasCapacitySnapshot
            width: parent.width
            used: root.viewModel.total
            limit: root.viewModel.limit
            warn: root.viewModel.capacityState === KnowledgeBaseViewModel.NearLimit || root.viewModel.capacityState === KnowledgeBaseViewModel.Full
            keyPrefix: "knowledge-base-purchase"
            fontSize: 13
        }
        Text {
            visible: !root.viewModel.hasCapacitySnapshot
            objectName: "knowledge-base-purchase-loading"
            text: "正在读取容量"
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }
        Hairline {}
        Item {
            width: parent.width
            height: Math.max(quantityLabels.implicitHeight, stepper.height)
            Column {
                id: quantityLabels
                anchors.left: parent.left
                anchors.right: stepper.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text { text: "购买数量"; font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
                Text {
                    width: parent.width
                    text: root.purchase.packText
                    font: AppTheme.fixedFont(12)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    color: AppTheme.secondaryText
                }
            }
            Rectangle {
                id: stepper
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: stepRow.width + 2
                height: 40
                radius: 8
                color: AppTheme.white
                border.color: AppTheme.border
                Row {
                    id: stepRow
                    x: 1
                    StepButton {
                        objectName: "knowledge-base-purchase-decrease"
                        iconName: "remove"
                        tip: "减少"
                        enabled: root.viewModel.purchaseQuantity >= 2
                        onClicked: root.viewModel.decreasePurchaseQuantity()
                    }
                    Text {
                        objectName: "knowledge-base-purchase-quantity"
                        width: 48
                        height: 40
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: root.viewModel.purchaseQuantity
                        font: AppTheme.fixedFont(15, 600)
                        color: AppTheme.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "购买数量 " + root.viewModel.purchaseQuantity
                    }
                    StepButton {
                        objectName: "knowledge-base-purchase-increase"
                        iconName: "add"
                        tip: "增加"
                        enabled: root.viewModel.purchaseQuantity <= 99
                        onClicked: root.viewModel.increasePurchaseQuantity()
                    }
                }
            }
        }
        Hairline {}
        SummaryRow { objectName: "knowledge-base-purchase-after"; label: "购买后容量"; value: root.purchase.capacityAfterText }
        SummaryRow { objectName: "knowledge-base-purchase-cost"; label: "本次消耗"; value: root.purchase.costText }
        SummaryRow {
            visible: root.viewModel.hasCapacitySnapshot
            objectName: "knowledge-base-purchase-balance"
            label: "当前余额"
            value: root.purchase.balanceText
            emphasised: false
        }
        Item {
            id: buttonSlot
            width: parent.width
            height: childrenRect.height
            visible: buttonSlot.children.length > 0 && buttonSlot.children[0].visible
        }
    }
}
