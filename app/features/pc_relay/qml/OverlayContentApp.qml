pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.PcRelay

// The whole interface of the overlay engine: the card on a transparent background.
Item {
    id: root

    required property OverlayContentViewModel viewModel

    objectName: "overlay-content-app"

    OverlayCard {
        anchors.fill: parent
        anchors.margins: 16
        viewModel: root.viewModel
    }
}
