pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.JdAnalysis

// The selectable tiers as tiles: all in one row from 460 wide, else two a row (the last row filled
// with empty cells); each a selectable button with its label and price, the chosen one with a dark
// border and a check.
Item {
    id: root

    required property JdAnalysisViewModel viewModel
    readonly property var tiers: root.viewModel.selectableTiers
    readonly property int perRow: root.width >= 460 ? Math.max(1, root.tiers.length) : 2
    readonly property real tileWidth: (root.width - (root.perRow - 1) * 8) / root.perRow

    implicitHeight: grid.implicitHeight

    Grid {
        id: grid
        width: root.width
        columns: root.perRow
        spacing: 8

        Repeater {
            model: root.tiers
            delegate: T.AbstractButton {
                id: tile
                required property var modelData
                readonly property bool chosen: tile.modelData.id === root.viewModel.selectedTierId
                objectName: "jd-analysis-tier-" + tile.modelData.id
                width: root.tileWidth
                implicitHeight: 64
                checkable: false
                checked: tile.chosen
                focusPolicy: Qt.TabFocus
                text: JdAnalysisFormat.tierLabel(tile.modelData.label, tile.modelData.id)
                Accessible.role: Accessible.Button
                Accessible.name: tile.text + " " + JdAnalysisFormat.points(tile.modelData.points) + " 砺点"
                Accessible.checkable: true
                Accessible.checked: tile.chosen
                Accessible.selected: tile.chosen
                onClicked: root.viewModel.selectedTierId = tile.modelData.id
                background: Rectangle {
                    radius: 12
                    color: AppTheme.white
                    border.width: tile.chosen ? 1.5 : 1
                    border.color: tile.chosen ? AppTheme.ink : AppTheme.border
                    FocusRing { control: tile; controlRadius: 12; shown: tile.visualFocus }
                }
                contentItem: Item {}
                Column {
                    x: 12
                    width: tile.width - 24 - (check.visible ? 20 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: tile.text
                        font: AppTheme.fixedFont(14, 600)
                        color: AppTheme.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        text: JdAnalysisFormat.points(tile.modelData.points) + " 砺点"
                        font: AppTheme.fixedFont(12)
                        color: AppTheme.secondaryText
                    }
                }
                AppIcon {
                    id: check
                    visible: tile.chosen
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 16
                    color: AppTheme.ink
                }
            }
        }
        // Empty cells fill the last row in the two-a-row layout.
        Repeater {
            model: root.perRow === 2 && root.tiers.length % 2 === 1 ? 1 : 0
            delegate: Item { width: root.tileWidth; height: 64 }
        }
    }
}
