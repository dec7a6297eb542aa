pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// One meeting platform's logo in a white tile; decorative (the section's text names the platforms).
Rectangle {
    id: root

    required property string source

    width: 48
    height: 48
    radius: 12
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Accessible.ignored: true

    Image {
        anchors.centerIn: parent
        width: 32
        height: 32
        sourceSize: Qt.size(72, 72)
        source: root.source
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
