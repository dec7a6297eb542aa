pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The onboarding pages' one action: full width, 56 high, in the action colour. Enabled only with
// an action and while not busy (drawn at 45 % opacity otherwise, ignoring taps); busy shows only a
// white spinner. A button to screen readers, named by its label, pressed by their press action,
// Space or Enter. The leading icon is AbstractButton's `icon.name`.
T.AbstractButton {
    id: root

    property string label
    property bool busy: false
    // Whether the button has a press action; without one it is disabled.
    property bool hasAction: true
    readonly property bool active: hasAction && !busy

    text: root.label
    Accessible.name: root.label
    enabled: root.active
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: 56
    implicitWidth: content.implicitWidth + 48
    opacity: root.active ? 1 : 0.45

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 16
        color: root.down ? Qt.darker(OnboardingKit.action, 1.08) : OnboardingKit.action

        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }

    contentItem: Item {
        Row {
            id: content
            objectName: "onboarding-primary-content"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 24)
            spacing: 8
            visible: !root.busy

            AppIcon {
                name: root.icon.name
                color: "white"
                size: 20
                visible: root.icon.name !== ""
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.label
                color: "white"
                font.family: AppTheme.sansFamily
                font.pixelSize: 17 * AppTheme.fontScale
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                width: Math.min(implicitWidth, root.width - 24 - (root.icon.name !== "" ? 28 : 0))
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
        }
        Spinner {
            objectName: "onboarding-primary-spinner"
            anchors.centerIn: parent
            visible: root.busy
            color: "white"
            size: 20
        }
    }
}
