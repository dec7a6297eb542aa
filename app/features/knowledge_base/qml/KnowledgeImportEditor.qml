pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A labelled multi-line editor of the review: at least `minLines` high and growing with its text,
// input beyond `maxLength` characters refused. `edited` reports every change the user makes.
Column {
    id: root

    property string label
    property int minLines: 2
    property int maxLength: 1000
    property string text
    readonly property alias area: area

    signal edited(string text)

    spacing: 6
    onTextChanged: if (area.text !== root.text) area.text = root.text

    Text {
        text: root.label
        font: AppTheme.fixedFont(13, 600)
        color: AppTheme.ink
    }
    Rectangle {
        width: parent.width
        height: Math.max(area.implicitHeight, root.minLines * metrics.lineSpacing + 20)
        radius: 10
        color: root.enabled ? AppTheme.white : AppTheme.pageBackground
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? AppTheme.accent : AppTheme.border

        FontMetrics { id: metrics; font: AppTheme.bodyMedium }

        T.TextArea {
            id: area
            objectName: "field-input"
            anchors.fill: parent
            padding: 10
            enabled: root.enabled
            wrapMode: TextEdit.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            selectByMouse: true
            text: root.text
            Accessible.name: root.label
            onTextChanged: {
                if (area.length > root.maxLength) {
                    area.remove(root.maxLength, area.length)
                    return
                }
                if (area.text !== root.text)
                    root.edited(area.text)
            }
        }
    }
}
