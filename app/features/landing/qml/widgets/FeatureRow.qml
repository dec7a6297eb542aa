pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// A core feature: its number beside its title and description. The number sits in a column of
// fixed width, so every row's text starts at the same x whatever the number's glyphs.
Row {
    id: root

    required property string number
    required property string titleZh
    required property string titleEn
    required property string descriptionZh
    required property string descriptionEn

    spacing: 14

    Text {
        objectName: "feature-number"
        width: 46
        text: root.number
        font: AppTheme.serif(AppTheme.headlineMedium)
        color: AppTheme.accent
    }
    Column {
        objectName: "feature-text"
        width: root.width - 60
        spacing: 4
        anchors.verticalCenter: parent.verticalCenter

        Text {
            width: parent.width
            text: L.t(root.titleZh, root.titleEn)
            font: AppTheme.titleSmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: L.t(root.descriptionZh, root.descriptionEn)
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
