import QtQuick
import Velmotin.Core

// One "where to find it" paragraph: the label in medium weight and ink, then the text; 14 px,
// line height 1.5.
Text {
    id: root

    property string label
    property string detail

    function escaped(value) {
        return value.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    width: parent ? parent.width : implicitWidth
    textFormat: Text.StyledText
    text: "<span style=\"color:" + AppTheme.ink + ";font-weight:500\">" + root.escaped(root.label) + "</span>" + root.escaped(root.detail)
    font: AppTheme.fixedFont(14)
    lineHeight: 1.5
    color: AppTheme.secondaryText
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label + root.detail
}
