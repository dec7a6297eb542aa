import QtQuick

Rectangle {
    id: root
    color: "#FFF7F8FA"

    Text {
        anchors.centerIn: parent
        text: "砺言"
        font.pixelSize: 32
    }
}
