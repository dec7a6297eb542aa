pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// A core feature: its number beside its title and description. The number sits in a column as
// wide as two digits of its face, so every row's text starts at the same x whatever its digits.
Row {
    id: root

    required property string number
    required property string titleZh
    required property string titleEn
    required property string descriptionZh
    required property string descriptionEn

    spacing: 14

    TextMetrics {
        id: digits
        font: AppTheme.serif(AppTheme.headlineMedium)
        text: "00"
    }
    Text {
        objectName: "feature-number"
        width: Math.ceil(digits.advanceWidth)
        text: root.number
        font: AppTheme.serif(AppTheme.headlineMedium)
        color: AppTheme.accent
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Column {
        objectName: "feature-text"
        width: root.width - Math.ceil(digits.advanceWidth) - root.spacing
        spacing: 4
        anchors.verticalCenter: parent.verticalCenter

        Text {
            width: parent.width
            text: L.t(root.titleZh, root.titleEn)
            font: AppTheme.titleSmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: L.t(root.descriptionZh, root.descriptionEn)
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
