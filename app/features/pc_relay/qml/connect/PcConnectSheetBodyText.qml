import QtQuick
import Velmotin.Core

// A connect sheet's body text: 14 px, line height 1.5, secondary text colour.
Text {
    width: parent ? parent.width : implicitWidth
    font: AppTheme.fixedFont(14)
    lineHeight: 1.5
    color: AppTheme.secondaryText
    wrapMode: Text.Wrap
}
