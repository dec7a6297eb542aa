pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The application's button. Disabled (drawn at 45 % opacity, ignoring taps) when it has no action
// or is loading; while loading it shows only a spinner.
//
// Access (as for every shared widget here): stands on QtQuick.Templates' AbstractButton, so it is a
// button to screen readers, named by its label; Tab and Shift+Tab reach it while it is enabled;
// Space or Enter presses it; the press action of a screen reader or voice control acts as a tap
// (installAccessibleControlActions, for every control on AbstractButton); keyboard focus shows the
// accent focus ring. A click does not take the keyboard focus from a text field. The leading icon
// is AbstractButton's `icon.name`.
T.AbstractButton {
    id: root

    enum Variant { Primary, Secondary, Text, Danger }

    property string label
    property int variant: AppButton.Variant.Primary
    // Shown after the label (e.g. a forward arrow on a start button).
    property string trailingIcon
    property bool fullWidth: false
    property bool loading: false
    // A small spinner in place of the leading icon, the label kept (the button stays as it is
    // otherwise: disable it through `hasAction` when it should not be pressed meanwhile).
    property bool iconLoading: false
    property bool compact: false
    // Whether the button has a press action; without one it is disabled.
    property bool hasAction: true
    readonly property bool active: hasAction && !loading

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

    text: root.label
    // Named explicitly: Qt 6.4 controls take their text as name only when accessibility was on
    // as they were created.
    Accessible.name: root.label
    enabled: root.active
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: Math.max(compact ? 40 : 48, content.implicitHeight + 16)
    implicitWidth: content.implicitWidth + (compact ? 32 : 40)
    opacity: active ? 1 : 0.45

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 12
        color: root.down ? Qt.darker(root.variant === AppButton.Variant.Text ? AppTheme.pageBackground : root.backgroundColor, 1.08)
                         : root.backgroundColor
        border.width: root.variant === AppButton.Variant.Secondary ? 1 : 0
        border.color: AppTheme.strongBorder

        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }

    contentItem: Item {
        Row {
            id: content
            objectName: "button-content"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 16)
            spacing: 8
            visible: !root.loading

            AppIcon {
                objectName: "button-icon"
                name: root.icon.name
                color: root.foregroundColor
                size: 18
                visible: root.icon.name !== "" && !root.iconLoading
                anchors.verticalCenter: parent.verticalCenter
            }
            Spinner {
                objectName: "button-icon-spinner"
                visible: root.iconLoading
                color: root.foregroundColor
                size: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.label
                color: root.foregroundColor
                font: AppTheme.fixedFont(16, 500)
                elide: Text.ElideRight
                maximumLineCount: 1
                width: Math.min(implicitWidth, root.width - 16 - (root.icon.name !== "" || root.iconLoading ? 26 : 0) - (root.trailingIcon !== "" ? 26 : 0))
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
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
    }
}
