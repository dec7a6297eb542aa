import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The first screen a signed-out user sees: the product, and "Start", which opens login once the
// agreement is accepted. Compact windows get the phone page with a fixed action bar, wider ones
// the centred wide page.
Rectangle {
    id: root

    required property LandingViewModel viewModel

    objectName: "landing-screen"
    color: AppTheme.pageBackground

    // The page fills the window, so its width is the window's.
    readonly property int layoutSize: AppLayout.sizeFor(root.width)

    Loader {
        anchors.fill: parent
        sourceComponent: root.layoutSize === AppLayout.Compact ? compactPage : widePage
    }

    Component {
        id: compactPage
        CompactLandingView {
            viewModel: root.viewModel
        }
    }
    Component {
        id: widePage
        ExpandedLandingView {
            viewModel: root.viewModel
            twoColumns: root.layoutSize === AppLayout.Expanded
        }
    }
}
