pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One icon of the application's icon set (the SVG files of the theme, qml/theme/icons), drawn in
// any size and colour. Icons are images, so they draw the same on every scene graph backend.
// Decorative: hidden from screen readers. An icon that means something on its own (a status icon
// without text) sets `description`, which it then reads out as an image. (Qt Quick 6.4 puts every
// item that sets any Accessible property in the tree, `Accessible.ignored` included: the icon
// itself sets none, and its node is made only for a description.)
Item {
    id: root

    // The icon's file name without ".svg"; an unknown name draws nothing.
    property string name
    property color color: "#17120E"
    property real size: 24
    // What the icon means, for screen readers; empty for decorative icons.
    property string description

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        visible: root.name !== ""
        // Rendered once the icon is shown: those of a closed dialog, of the other layout or of a
        // hidden state cost nothing until then. The colour as hex digits without '#' (the
        // provider reads RRGGBB or AARRGGBB).
        source: root.name !== "" && root.visible ? "image://icon/" + root.name + "/" + root.color.toString().substring(1) : ""
        sourceSize: Qt.size(Math.ceil(root.size * Screen.devicePixelRatio), Math.ceil(root.size * Screen.devicePixelRatio))
        smooth: true
        cache: true
    }
    Loader {
        anchors.fill: parent
        active: root.description !== ""
        sourceComponent: Component {
            Item {
                Accessible.role: Accessible.Graphic
                Accessible.name: root.description
            }
        }
    }
}
