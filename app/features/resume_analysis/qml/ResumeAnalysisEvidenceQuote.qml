pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One line of the resume a topic rests on: its source in small grey text, then the quote between
// one pair of curly quotes beside a thin rule.
Item {
    id: root

    property string source
    property string quote

    implicitHeight: column.implicitHeight
    Rectangle {
        width: 2
        height: column.implicitHeight
        color: AppTheme.border
    }
    Column {
        id: column
        x: 12
        width: root.width - 12
        spacing: 2
        Text {
            visible: root.source !== ""
            width: parent.width
            text: root.source
            font: AppTheme.labelSmall
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "resume-analysis-v5-quote"
            width: parent.width
            text: "“" + root.quote + "”"
            font: AppTheme.bodySmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
    }
}
