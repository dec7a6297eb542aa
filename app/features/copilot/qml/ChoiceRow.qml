pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One row of a picker: title, optional subtitle, highlighted with a check mark when it is the
// current choice; a disabled row is grey and ignores taps. A button to screen readers, named by
// its title, with its subtitle as description.
T.ItemDelegate {
    id: root

    property string title
    property string subtitle
    property bool current: false
    property string leadingIcon
    property int titleLines: 1
    property int subtitleLines: 2
    // Shown at the end when the row is neither current nor trailing content.
    property string endIcon
    default property alias trailing: trailingRow.data

    signal chosen()

    text: root.title
    Accessible.name: root.title
    Accessible.description: root.subtitle
    // Both checks: a control made while a screen reader listens writes its own check over the
    // accessible one, and a reader that starts later reads the accessible one. With either alone a
    // picker's current row would read unchecked until its choice changed.
    checkable: false
    checked: root.current
    Accessible.checked: root.current
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    implicitHeight: Math.max(52, texts.implicitHeight + 20)
    implicitWidth: 200

    onClicked: root.chosen()

    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 10
        color: root.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.08)
                            : (root.down ? AppTheme.pageBackground : "transparent")
        FocusRing { control: root; controlRadius: 10; shown: root.visualFocus }
    }
    contentItem: Item {}

    AppIcon {
        id: lead
        visible: root.leadingIcon !== ""
        name: root.leadingIcon
        size: 20
        color: root.current ? AppTheme.accent : AppTheme.secondaryText
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }
    Column {
        id: texts
        anchors.left: lead.visible ? lead.right : parent.left
        anchors.leftMargin: 12
        anchors.right: trailingRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            font: AppTheme.fixedFont(15, root.current ? 600 : 500)
            color: !root.enabled ? AppTheme.mutedText : (root.current ? AppTheme.accent : AppTheme.ink)
            elide: Text.ElideRight
            wrapMode: root.titleLines > 1 ? Text.Wrap : Text.NoWrap
            maximumLineCount: root.titleLines
            Accessible.ignored: true
        }
        Text {
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            font: AppTheme.fixedFont(13)
            color: root.enabled ? AppTheme.secondaryText : AppTheme.mutedText
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: root.subtitleLines
            Accessible.ignored: true
        }
    }
    Row {
        id: trailingRow
        anchors.right: mark.visible ? mark.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
    AppIcon {
        id: mark
        objectName: "choice-check"
        visible: root.current || root.endIcon !== ""
        name: root.current ? "check_circle" : root.endIcon
        size: 20
        color: root.current ? AppTheme.accent : AppTheme.mutedText
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
