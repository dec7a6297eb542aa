pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Copilot

// The answer-model picker: one row per tier of the catalog, the current one marked. A tap assigns
// the tier (also the current one again: a running session is told again) and closes the dialog.
// It needs a loaded tier: without one, open() shows nothing, emits `failed` with the state error
// and returns false (its callers open it only once the tier is known).
//
// Home: `ModelTierPicker { viewModel: vm }` then open(). The in-session sheet sets
// `listCeiling: 360` for its fixed-height list with dividers.
AdaptiveAppDialog {
    id: root
    objectName: "model-tier-picker"

    property CopilotViewModel viewModel
    // 0: the rows in the scrolling dialog; otherwise a list of fixed height up to this ceiling.
    property real listCeiling: 0

    signal tierChosen(string tierId)
    signal failed(string message)

    readonly property real windowHeight: parent ? parent.height : 0

    title: "回答模型"
    icon: "auto_awesome"
    maxWidth: 560
    maxHeight: 760
    scrollable: root.listCeiling === 0

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    // The catalog and the current tier as they were when the dialog opened.
    property var shownTiers: []
    onAboutToShow: root.shownTiers = bridge.tiers

    function open(): bool {
        if (!bridge.tierLoaded) {
            root.failed(bridge.tierNotLoadedText)
            return false
        }
        root.visible = true
        return true
    }

    function choose(tierId: string) {
        root.close()
        bridge.chooseTier(tierId)
        root.tierChosen(tierId)
    }

    ListView {
        id: list
        objectName: "model-tier-list"
        width: parent.width
        height: root.listCeiling > 0
                ? Math.max(220, Math.min(root.listCeiling, root.windowHeight - 260))
                : contentHeight
        interactive: root.listCeiling > 0
        clip: true
        model: root.shownTiers
        delegate: Column {
            id: tierRow
            required property var modelData
            required property int index
            width: list.width
            ChoiceRow {
                objectName: "model-tier-" + tierRow.modelData.id
                width: parent.width
                title: tierRow.modelData.label
                subtitle: tierRow.modelData.description
                current: tierRow.modelData.current
                onChosen: root.choose(tierRow.modelData.id)
            }
            Rectangle {
                visible: tierRow.index < list.count - 1
                width: parent.width
                height: 1
                color: AppTheme.border
            }
        }
    }
}
