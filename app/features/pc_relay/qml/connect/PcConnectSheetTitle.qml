import QtQuick
import Velmotin.Core

// A connect sheet's title: 20 px, bold, ink, line height 1.3.
Text {
    width: parent ? parent.width : implicitWidth
    font: AppTheme.fixedFont(20, 700)
    lineHeight: 1.3
    color: AppTheme.ink
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
