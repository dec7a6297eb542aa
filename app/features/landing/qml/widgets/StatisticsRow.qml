pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The three statistics side by side in equal thirds, each value over its label.
Row {
    id: root

    // Rows with the roles `value`, `labelZh` and `labelEn`.
    property ListModel statistics

    Repeater {
        model: root.statistics

        delegate: Column {
            id: statistic
            required property string value
            required property string labelZh
            required property string labelEn

            width: root.width / 3
            spacing: 4

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: statistic.value
                font: AppTheme.serif(AppTheme.headlineLarge)
                color: AppTheme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: L.t(statistic.labelZh, statistic.labelEn)
                font: AppTheme.labelMedium
                color: AppTheme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
