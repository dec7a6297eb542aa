pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// One labelled multi-line field of the entry views: the label, the box (at least `minLines`
// lines, growing with its text), and the help text under it.
Column {
    id: root

    property string label
    property string hint
    property string help
    property int helpLines: 3
    property int minLines: 3
    property alias text: area.text
    readonly property alias field: area

    spacing: 6

    Text {
        text: root.label
        font: AppTheme.fixedFont(14, 600)
        color: AppTheme.ink
    }
    Rectangle {
        width: parent.width
        height: Math.max(area.implicitHeight, root.minLines * metrics.lineSpacing + 20)
        radius: 10
        color: area.enabled ? AppTheme.white : AppTheme.pageBackground
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? AppTheme.accent : AppTheme.border

        FontMetrics { id: metrics; font: AppTheme.bodyMedium }

        T.TextArea {
            id: area
            objectName: "field-input"
            anchors.fill: parent
            padding: 10
            wrapMode: TextEdit.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            selectByMouse: true
            placeholderText: root.hint
            placeholderTextColor: AppTheme.mutedText
            Accessible.name: root.label
            Accessible.description: root.help
        }
    }
    Text {
        width: parent.width
        text: root.help
        maximumLineCount: root.helpLines
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        font: AppTheme.fixedFont(12)
        color: AppTheme.secondaryText
    }
}
