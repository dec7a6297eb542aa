pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Purchase

// The points paywall: a modal dialog over the page it was opened from. The plans step shows the
// packs as cards with the continue button; the payment step holds the payment panel. Escape and
// the barrier close it only in the plans step. The logic is the paywall state's.
Item {
    id: root
    objectName: "paywall-page"

    required property PaywallState paywall

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true
    // The plans step's heading in words: the first-order offer's, else the plain one (also while
    // the offer loads, for the dialog's name).
    readonly property string heading: root.paywall.offerLoaded && root.paywall.firstOrder ? "第一次充值 7 折" : "充值点数"

    Binding {
        target: root.paywall
        property: "languageCode"
        value: L.localeName
    }

    Component.onCompleted: {
        dialog.open()
        // After the first frame.
        Qt.callLater(root.paywall.loadOffer)
    }

    Connections {
        target: root.paywall
        function onCloseRequested() { dialog.close() }
    }

    AppPopup {
        id: dialog

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        dim: true
        focus: true
        padding: 0
        closePolicy: root.paywall.paymentStep ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        // Named by its heading's words, also while the offer loads.
        readonly property PopupReading reading: PopupReading {
            popup: dialog
            title: root.heading
        }
        width: Math.max(280, Math.min(480, (parent ? parent.width : 480) - 32))
        height: Math.min((parent ? parent.height : 720) - 32, steps.implicitHeight)
        onClosed: root.paywall.dismissRequested()

        background: Rectangle {
            radius: 20
            color: AppTheme.pageBackground
            border.width: 1
            border.color: AppTheme.border
        }

        contentItem: Item {
            id: steps
            objectName: "paywall-dialog"
            implicitHeight: root.paywall.paymentStep ? paymentStep.implicitHeight : plansStep.implicitHeight

            // --- Plans step ---------------------------------------------------------------------
            Item {
                id: plansStep
                objectName: "paywall-plans-step"
                anchors.fill: parent
                visible: !root.paywall.paymentStep
                implicitHeight: plansHeader.height + cardColumn.implicitHeight + 16 + plansFooter.implicitHeight

                Item {
                    id: plansHeader
                    width: parent.width
                    height: 64

                    Item {
                        id: title
                        objectName: "paywall-title"
                        anchors.centerIn: parent
                        width: titleRow.visible ? titleRow.implicitWidth : plainTitle.implicitWidth
                        height: 40
                        // first-order: "第一次充值 7 折"; otherwise "充值点数"; empty while loading.
                        readonly property string kind: !root.paywall.offerLoaded ? "" : (root.paywall.firstOrder ? "firstOrder" : "plain")
                        Accessible.role: Accessible.Heading
                        Accessible.name: kind === "" ? "" : root.heading

                        Row {
                            id: titleRow
                            anchors.centerIn: parent
                            visible: opacity > 0
                            opacity: title.kind === "firstOrder" ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 180 } }

                            Text {
                                anchors.baseline: seven.baseline
                                text: "第一次充值 "
                                color: AppTheme.ink
                                font.family: "SourceHanSerifSC"
                                font.pixelSize: 22 * AppTheme.fontScale
                                font.weight: Font.Bold
                            }
                            Text {
                                id: seven
                                text: "7"
                                color: AppTheme.accent
                                font.family: "SourceHanSerifSC"
                                font.pixelSize: 34 * AppTheme.fontScale
                                font.weight: Font.Bold
                            }
                            Text {
                                anchors.baseline: seven.baseline
                                text: "折"
                                color: AppTheme.accent
                                font.family: "SourceHanSerifSC"
                                font.pixelSize: 22 * AppTheme.fontScale
                                font.weight: Font.Bold
                            }
                        }
                        Text {
                            id: plainTitle
                            anchors.centerIn: parent
                            visible: opacity > 0
                            opacity: title.kind === "plain" ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 180 } }
                            text: "充值点数"
                            color: AppTheme.ink
                            font.family: "SourceHanSerifSC"
                            font.pixelSize: 22 * AppTheme.fontScale
                            font.weight: Font.Bold
                        }
                    }
                    CloseButton {
                        objectName: "paywall-close"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: root.paywall.closeTapped()
                    }
                }

                Flickable {
                    id: cardList
                    objectName: "paywall-plans"
                    anchors.top: plansHeader.bottom
                    anchors.bottom: plansFooter.top
                    anchors.bottomMargin: 8
                    width: parent.width
                    contentHeight: cardColumn.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height

                    Column {
                        id: cardColumn
                        x: 20
                        width: cardList.width - 40
                        spacing: 12
                        topPadding: 4
                        bottomPadding: 4
                        // The packs are one choice: a reader places each among the packs.
                        Accessible.role: Accessible.Grouping
                        Accessible.name: plainTitle.text

                        Repeater {
                            model: root.paywall.cards

                            PlanCard {
                                required property var modelData
                                required property int index
                                objectName: "plan-card-" + index
                                width: cardColumn.width
                                points: modelData.points
                                price: modelData.price
                                originalPrice: modelData.originalPrice
                                fit: modelData.fit
                                placeholder: modelData.placeholder
                                selected: index === root.paywall.selectedIndex
                                onClicked: root.paywall.selectCard(index)
                            }
                        }
                    }
                }

                Column {
                    id: plansFooter
                    anchors.bottom: parent.bottom
                    x: 20
                    width: parent.width - 40
                    spacing: 12
                    bottomPadding: 20

                    Text {
                        objectName: root.paywall.loadFailed ? "paywall-load-failed" : "paywall-estimate"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.paywall.loadFailed ? L.t("加载产品失败", "Failed to load products") : "按每场面试 30 分钟估算"
                        color: root.paywall.loadFailed ? AppTheme.error : AppTheme.mutedText
                        font: AppTheme.bodySmall
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    T.AbstractButton {
                        id: continueButton
                        objectName: "paywall-continue"
                        width: parent.width
                        implicitHeight: 52
                        enabled: root.paywall.continueEnabled
                        opacity: enabled ? 1 : 0.45
                        focusPolicy: Qt.StrongFocus
                        text: root.paywall.retryAction ? L.t("重试", "Retry") : "继续"
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: root.paywall.continueTapped()

                        background: Rectangle {
                            radius: 14
                            color: continueButton.down ? Qt.darker(AppTheme.accent, 1.1) : AppTheme.accent
                            border.width: continueButton.visualFocus ? 2 : 0
                            border.color: AppTheme.ink
                        }
                        contentItem: Text {
                            text: continueButton.text
                            color: AppTheme.white
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: AppTheme.fixedFont(17, 600)
                        }
                    }
                }
            }

            // --- Payment step -------------------------------------------------------------------
            Item {
                id: paymentStep
                objectName: "paywall-payment-step"
                anchors.fill: parent
                visible: root.paywall.paymentStep
                implicitHeight: paymentHeader.height + (panelRepeater.panelItem ? panelRepeater.panelItem.implicitHeight : 320) + 40

                Item {
                    id: paymentHeader
                    width: parent.width
                    height: 60

                    T.AbstractButton {
                        id: backButton
                        objectName: "paywall-back"
                        width: 40
                        height: 40
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: "返回选择点数"
                        AppToolTip {
                            visible: backButton.hovered
                            text: "返回选择点数"
                        }
                        onClicked: root.paywall.backToPlans()
                        background: Rectangle {
                            radius: 20
                            color: backButton.hovered || backButton.visualFocus ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
                        }
                        contentItem: Item {
                            AppIcon {
                                anchors.centerIn: parent
                                name: "arrow_back"
                                size: 20
                                color: AppTheme.ink
                            }
                        }
                    }
                    Text {
                        objectName: "paywall-payment-title"
                        anchors.left: backButton.right
                        anchors.right: paymentClose.left
                        anchors.margins: 8
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: root.paywall.paymentTitle
                        color: AppTheme.ink
                        font.family: "MiSans"
                        font.pixelSize: 17 * AppTheme.fontScale
                        font.weight: Font.DemiBold
                    }
                    CloseButton {
                        id: paymentClose
                        objectName: "paywall-payment-close"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: root.paywall.closeTapped()
                    }
                }

                Flickable {
                    id: paymentBody
                    objectName: "paywall-payment-body"
                    anchors.top: paymentHeader.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    contentHeight: (panelRepeater.panelItem ? panelRepeater.panelItem.height : 0) + 24
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height

                    NumberAnimation {
                        id: scrollToEnd
                        target: paymentBody
                        property: "contentY"
                        duration: 200
                        easing.type: Easing.OutCubic
                    }

                    // A fresh panel for each order the paywall opens (none before the first).
                    Repeater {
                        id: panelRepeater
                        readonly property Item panelItem: count > 0 ? itemAt(0) : null
                        model: root.paywall.panel ? [root.paywall.panel] : []
                        delegate: ThirdPartyPaymentPanel {
                            required property PaymentPanelState modelData
                            x: 20
                            y: 8
                            width: paymentBody.width - 40
                            panel: modelData
                        }
                    }

                    Connections {
                        target: root.paywall.panel
                        ignoreUnknownSignals: true
                        function onChanged() {
                            if (!root.paywall.panel || !root.paywall.panel.hasOrder)
                                return
                            // Once the order is shown, bring its end into view.
                            Qt.callLater(function() {
                                const end = Math.max(0, paymentBody.contentHeight - paymentBody.height)
                                if (paymentBody.contentY < end - 1) {
                                    scrollToEnd.to = end
                                    scrollToEnd.restart()
                                }
                            })
                        }
                    }
                }
            }
        }
    }

    component CloseButton: T.AbstractButton {
        id: closeButton
        width: 40
        height: 40
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: L.t("关闭", "Close")
        AppToolTip {
            visible: closeButton.hovered
            text: L.t("关闭", "Close")
        }
        background: Rectangle {
            radius: 20
            color: closeButton.hovered || closeButton.visualFocus ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: "close"
                size: 20
                color: AppTheme.secondaryText
            }
        }
    }
}
