pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The three statistics side by side in equal thirds, each value over its label.
Row {
    id: root

    property var statistics: []

    Repeater {
        model: root.statistics

        delegate: Column {
            required property var modelData

            width: root.width / 3
            spacing: 4

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.modelData.value
                font: AppTheme.serif(AppTheme.headlineLarge)
                color: AppTheme.ink
            }
            Text {
                width: parent.width
                text: parent.modelData.label
                font: AppTheme.labelMedium
                color: AppTheme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
