import QtQuick
import Velmotin.Core
import Velmotin.Landing

// A core feature: its number beside its title and description.
Row {
    id: root

    required property var modelData

    spacing: 14

    Text {
        text: root.modelData.number
        font: AppTheme.serif(AppTheme.headlineMedium)
        color: AppTheme.accent
    }
    Column {
        width: root.width - 60
        spacing: 4
        anchors.verticalCenter: parent.verticalCenter

        Text {
            width: parent.width
            text: root.modelData.title
            font: AppTheme.titleSmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: root.modelData.description
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
