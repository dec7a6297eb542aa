pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The processing regions: the main service (北京) first, then every edge node the server lists,
// with latency badges, rates and readiness. Shown, it reloads the list and measures once; "重新测速"
// and "重试" do the same again. A tap on an available row chooses it and reports `finished`.
Item {
    id: root
    objectName: "edge-node-list"

    property CopilotViewModel viewModel

    signal finished()

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    // Reloads the node list, then measures; the picker calls it each time it opens.
    function refresh() {
        bridge.refreshEdgeNodes()
    }

    function readinessText(readiness: int): string {
        switch (readiness) {
        case 1: return L.t("正在确认服务状态", "Checking service readiness")
        case 2: return L.t("服务状态检查失败", "Service status check failed")
        case 3: return L.t("服务未就绪", "Service not ready")
        default: return ""
        }
    }
    function choose(id: string, region: string) {
        bridge.chooseEdgeNode(id, region)
        root.finished()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true

        Column {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 10

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, again.implicitHeight)
                Text {
                    id: header
                    anchors.left: parent.left
                    anchors.right: again.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("选择本场面试的音频与回答处理区域", "Choose where audio and answers are processed for this interview")
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                }
                AppButton {
                    id: again
                    objectName: "edge-test-again"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: L.t("重新测速", "Test again")
                    icon.name: "sync"
                    iconLoading: bridge.edgeBusy
                    variant: AppButton.Variant.Secondary
                    compact: true
                    hasAction: !bridge.edgeBusy
                    onClicked: bridge.refreshEdgeNodes()
                }
            }

            EdgeNodeTile {
                objectName: "edge-node-main"
                badgeName: "edge-latency-main"
                width: parent.width
                leadingIcon: "building"
                title: L.t("北京", "Beijing")
                subtitle: bridge.billingRateText(bridge.mainPointsPerMinute, bridge.rateIncludesTranslation, L.zh)
                phase: bridge.mainNode.phase ?? 0
                latencyMs: bridge.mainNode.latencyMs ?? -1
                tone: bridge.mainNode.tone ?? 0
                selected: bridge.mainNode.selected ?? true
                onChosen: root.choose("", "")
            }

            Item {
                visible: bridge.edgeNodesLoading && bridge.edgeNodes.length === 0
                width: parent.width
                height: visible ? 56 : 0
                Spinner { anchors.centerIn: parent; color: AppTheme.accent }
            }

            Repeater {
                model: bridge.edgeNodes
                delegate: EdgeNodeTile {
                    id: node
                    required property var modelData
                    objectName: "edge-node-" + node.modelData.id + "-" + node.modelData.region
                    badgeName: "edge-latency-" + node.modelData.id + "-" + node.modelData.region
                    width: column.width
                    leadingIcon: "cloud"
                    title: bridge.edgeNodeTitle(node.modelData.region, node.modelData.regionDetail, L.zh)
                    subtitle: {
                        const rate = bridge.billingRateText(bridge.edgePointsPerMinute, bridge.rateIncludesTranslation, L.zh)
                        const label = root.readinessText(node.modelData.readiness)
                        return label === "" ? rate : rate + " · " + label
                    }
                    phase: node.modelData.phase
                    latencyMs: node.modelData.latencyMs
                    tone: node.modelData.tone
                    selected: node.modelData.selected
                    enabled: node.modelData.enabled
                    onChosen: root.choose(node.modelData.id, node.modelData.region)
                }
            }

            Text {
                width: parent.width
                text: L.t("按 30 秒计费；翻译每分钟另加 20 点", "Billed every 30 seconds; translation adds 20 points per minute")
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(12)
                color: AppTheme.secondaryText
            }

            Rectangle {
                objectName: "edge-nodes-failed"
                visible: bridge.edgeNodesFailed
                width: parent.width
                height: visible ? Math.max(failedText.implicitHeight, retry.implicitHeight) + 16 : 0
                radius: 10
                color: "#FEECEC"
                Text {
                    id: failedText
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: retry.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("处理区域加载失败，仍可选择北京", "Failed to load processing regions. Beijing is still available.")
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(13)
                    color: "#B91C1C"
                }
                AppButton {
                    id: retry
                    objectName: "edge-nodes-retry"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    label: L.t("重试", "Retry")
                    variant: AppButton.Variant.Text
                    compact: true
                    hasAction: !bridge.edgeBusy
                    onClicked: bridge.refreshEdgeNodes()
                }
            }
        }
    }
}
