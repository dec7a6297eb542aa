import QtQuick
import Velmotin.Core
import Velmotin.Landing

// One meeting platform's logo in a white tile.
Rectangle {
    id: root

    required property string modelData

    width: 48
    height: 48
    radius: 12
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Image {
        anchors.centerIn: parent
        width: 32
        height: 32
        sourceSize: Qt.size(72, 72)
        source: root.modelData
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
