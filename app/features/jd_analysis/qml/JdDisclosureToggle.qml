pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The tappable line of a disclosure: a chevron that turns a quarter turn while open (120 ms), the
// label, and on the right an optional state text. A button to screen readers whose description
// tells its expanded state (Qt 6.4's Accessible has no expanded state of its own) and, while open,
// what it shows beneath: a screen reader speaks it as it opens, and reads it again at the button.
T.AbstractButton {
    id: root

    property bool open: false
    property string label
    property string trailingText
    // The name a screen reader reads (the label unless given): where several disclosures bear one
    // label, what each belongs to.
    property string accessibleName: root.label
    // What the disclosure shows beneath it while open, as one text.
    property string shownText
    default property alias extra: extraRow.data

    focusPolicy: Qt.TabFocus
    text: root.label
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.description: !root.open ? L.t("已收起", "Collapsed")
                                       : [L.t("已展开", "Expanded"), root.shownText].filter(part => part !== "").join("\n")
    implicitHeight: Math.max(28, labelRow.implicitHeight + 8)
    hoverEnabled: true

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Item {
        FocusRing { control: root; controlRadius: 6; shown: root.visualFocus }
    }
    contentItem: Item {}

    Row {
        id: labelRow
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppIcon {
            name: "chevron_right"
            size: 16
            color: AppTheme.secondaryText
            anchors.verticalCenter: parent.verticalCenter
            rotation: root.open ? 90 : 0
            Behavior on rotation {
                enabled: !AppTheme.reducedMotion
                NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1] }
            }
        }
        Text {
            text: root.label
            font: AppTheme.fixedFont(13, 600)
            color: AppTheme.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Row {
            id: extraRow
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        visible: root.trailingText !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.trailingText
        font: AppTheme.fixedFont(13)
        color: AppTheme.accent
    }
}
