pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One row of "本场设置": a list row flush with the sheet's edges, over a thin line, whose right
// side holds either a switch or the value (at most 160 wide, one line; accent and medium weight
// when emphasised) and a chevron. A row without a tap action (`tappable` false) does nothing when
// tapped.
//
// Access: as AppListRow, described by its subtitle and the value it shows. The switch is a Switch
// of its own, named by the row's title and described by its subtitle, so the screen reader toggles
// it; a row with a switch is one stop of the Tab order, the switch (a tap elsewhere on the row still
// flips it).
AppListRow {
    id: root

    property string value
    property bool emphasised: false
    // A switch stands on the right instead of the value.
    property bool hasSwitch: false
    property bool switchOn: false

    signal switchToggled(bool on)

    tappable: true
    inset: 0
    minimumHeight: 60
    textMargin: 11
    trailingGap: 12
    divider: true
    implicitWidth: 320
    focusPolicy: root.tappable && !root.hasSwitch ? Qt.TabFocus : Qt.NoFocus

    Row {
        spacing: 4

        Text {
            objectName: "setting-value"
            visible: !root.hasSwitch && root.value !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 160)
            text: root.value
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.emphasised ? "#B0512E" : AppTheme.secondaryText
            font: AppTheme.fixedFont(14, root.emphasised ? 500 : 400)
        }
        AppIcon {
            visible: !root.hasSwitch
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 18
            color: AppTheme.mutedText
        }
        T.Switch {
            id: toggle
            objectName: "setting-switch"
            visible: root.hasSwitch
            anchors.verticalCenter: parent.verticalCenter
            checked: root.switchOn
            Accessible.name: root.title
            Accessible.description: root.subtitle
            focusPolicy: Qt.TabFocus
            implicitWidth: 44
            implicitHeight: 26
            onToggled: root.switchToggled(toggle.checked)
            indicator: Rectangle {
                width: 44
                height: 26
                radius: 13
                color: toggle.checked ? AppTheme.accent : "#D8D2CB"
                Rectangle {
                    x: toggle.checked ? parent.width - width - 3 : 3
                    y: 3
                    width: 20
                    height: 20
                    radius: 10
                    color: AppTheme.white
                }
                FocusRing { control: toggle; controlRadius: 13; shown: toggle.visualFocus }
            }
        }
    }
}
