pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.PcRelay

// The relay card's network menu: one 48-px row per candidate (a check mark on the selected one, its
// name and address, and the interface's own name when it differs); picking one selects it.
T.Popup {
    id: root

    required property PcRelayViewModel viewModel

    objectName: "home-relay-network-menu"
    padding: 4
    // Kept inside the window at its edges.
    margins: 8
    focus: true
    modal: false
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    implicitWidth: Math.max(260, list.implicitWidth + 8)
    implicitHeight: list.implicitHeight + 8

    background: Rectangle {
        color: "white"
        radius: 8
        border.width: 1
        border.color: "#ECE7E1"
    }
    contentItem: Column {
        id: list
        Repeater {
            model: root.viewModel.candidateLabels.length
            delegate: T.ItemDelegate {
                id: choice
                required property int index
                readonly property string name: root.viewModel.candidateDisplayNames[choice.index] ?? ""
                readonly property string interfaceName: root.viewModel.candidateInterfaceNames[choice.index] ?? ""
                readonly property string address: root.viewModel.candidateAddresses[choice.index] ?? ""
                readonly property bool selectedChoice: choice.index === root.viewModel.selectedIndex
                objectName: "home-relay-network-choice-" + choice.index
                width: 300
                height: 48
                Accessible.name: choice.name + " · " + choice.address
                background: Rectangle { color: choice.hovered || choice.visualFocus ? "#FBF9F6" : "white"; radius: 6 }
                contentItem: Row {
                    spacing: 8
                    leftPadding: 8
                    Item {
                        width: 18
                        height: parent.height
                        AppIcon {
                            visible: choice.selectedChoice
                            anchors.centerIn: parent
                            name: "check"
                            size: 16
                            color: AppTheme.accent
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: choice.name + " · " + choice.address
                            font.pixelSize: 14
                            color: "#17120E"
                        }
                        Text {
                            visible: choice.name !== choice.interfaceName
                            text: choice.interfaceName
                            font.pixelSize: 12
                            color: "#8A8178"
                        }
                    }
                }
                onClicked: {
                    root.viewModel.selectNetworkAt(choice.index)
                    root.close()
                }
            }
        }
    }
}
