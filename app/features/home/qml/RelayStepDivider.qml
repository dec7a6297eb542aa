pragma ComponentBehavior: Bound
import QtQuick

// The thin line between two connect steps.
Rectangle {
    implicitHeight: 1
    height: 1
    color: "#ECE7E1"
}
