pragma ComponentBehavior: Bound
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

    // Loaded by address: the pages hold no binding into this file, and Qt 6.4's Loader cannot
    // create a bound inline component.
    Loader {
        id: page
        anchors.fill: parent

        readonly property bool compact: root.layoutSize === AppLayout.Compact

        function show() {
            if (page.compact)
                page.setSource(Qt.resolvedUrl("widgets/CompactLandingView.qml"), { viewModel: root.viewModel })
            else
                page.setSource(Qt.resolvedUrl("widgets/ExpandedLandingView.qml"),
                               { viewModel: root.viewModel, twoColumns: root.layoutSize === AppLayout.Expanded })
        }

        onCompactChanged: page.show()
        Component.onCompleted: page.show()
    }
    Binding {
        target: page.compact ? null : page.item
        property: "twoColumns"
        value: root.layoutSize === AppLayout.Expanded
    }
}
