pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// An icon of the resume views: the theme's icon set, plus the module's own calendar, location pin
// and school cap (drawn in the secondary text colour whatever `color` says). Decorative.
Item {
    id: root

    property string name
    property color color: AppTheme.secondaryText
    property real size: 16

    readonly property bool ownIcon: root.name === "calendar" || root.name === "location" || root.name === "school"

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    AppIcon {
        anchors.fill: parent
        visible: !root.ownIcon
        name: root.ownIcon ? "" : root.name
        color: root.color
        size: root.size
    }
    Image {
        anchors.fill: parent
        visible: root.ownIcon
        source: root.ownIcon ? "image://asset/Velmotin/Resumes/qml/icons/" + root.name + ".svg" : ""
        sourceSize: Qt.size(Math.ceil(root.size * Screen.devicePixelRatio), Math.ceil(root.size * Screen.devicePixelRatio))
        smooth: true
    }
}
