pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The application's button. Disabled (drawn at 45 % opacity, ignoring taps) when it has no action
// or is loading; while loading it shows only a spinner.
Item {
    id: root

    enum Variant { Primary, Secondary, Text, Danger }

    property string label
    property int variant: AppButton.Variant.Primary
    // An icon name of AppIcon, shown before the label.
    property string icon
    // Shown after the label (e.g. a forward arrow on a start button).
    property string trailingIcon
    property bool fullWidth: false
    property bool loading: false
    property bool compact: false
    // Whether the button has a press action; without one it is disabled.
    property bool hasAction: true
    readonly property bool active: hasAction && !loading

    signal clicked()

    readonly property color backgroundColor: {
        switch (root.variant) {
        case AppButton.Variant.Secondary: return AppTheme.white
        case AppButton.Variant.Text: return "transparent"
        case AppButton.Variant.Danger: return AppTheme.error
        default: return AppTheme.ink
        }
    }
    readonly property color foregroundColor: {
        switch (root.variant) {
        case AppButton.Variant.Secondary: return AppTheme.ink
        case AppButton.Variant.Text: return AppTheme.accent
        default: return AppTheme.white
        }
    }

    implicitHeight: Math.max(compact ? 40 : 48, content.implicitHeight + 16)
    implicitWidth: content.implicitWidth + (compact ? 32 : 40)
    opacity: active ? 1 : 0.45
    activeFocusOnTab: active

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: mouse.pressed && root.active ? Qt.darker(root.backgroundColor === "transparent" ? AppTheme.pageBackground : root.backgroundColor, 1.08)
                                            : root.backgroundColor
        border.width: root.variant === AppButton.Variant.Secondary ? 1 : 0
        border.color: AppTheme.strongBorder
    }

    Row {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 16)
        spacing: 8
        visible: !root.loading

        AppIcon {
            name: root.icon
            color: root.foregroundColor
            size: 18
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.label
            color: root.foregroundColor
            font: AppTheme.fixedFont(16, 500)
            elide: Text.ElideRight
            maximumLineCount: 1
            width: Math.min(implicitWidth, root.width - 16 - (root.icon !== "" ? 26 : 0) - (root.trailingIcon !== "" ? 26 : 0))
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIcon {
            name: root.trailingIcon
            color: root.foregroundColor
            size: 18
            visible: root.trailingIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Spinner {
        anchors.centerIn: parent
        visible: root.loading
        color: root.foregroundColor
        size: 18
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.active
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }

    Keys.onSpacePressed: if (root.active) root.clicked()
    Keys.onReturnPressed: if (root.active) root.clicked()
}
