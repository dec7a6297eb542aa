pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Onboarding

// A dark card: its content inside `insets` on ink, corner radius 20, one soft shadow below.
Item {
    id: root

    default property alias content: holder.data
    property real insets: 20

    implicitWidth: holder.childrenRect.width + 2 * insets
    implicitHeight: holder.childrenRect.height + 2 * insets

    // The shadow (ink at 18 %, 10 px down, blurred over about 24 px): rings of falling opacity.
    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: 2 * (index + 1)
            x: -spread
            y: 10 - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: 20 + spread
            color: Qt.rgba(OnboardingKit.ink.r, OnboardingKit.ink.g, OnboardingKit.ink.b, 0.18 / 6)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: OnboardingKit.ink
    }
    Item {
        id: holder
        x: root.insets
        y: root.insets
        width: root.width - 2 * root.insets
        height: root.height - 2 * root.insets
    }
}
