pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The preview's place before there is one: a still card with a document icon, "简历预览稍后会显示
// 在这里" and placeholder bars (a title, two lines, then sections of 3, 4 and 3 lines).
Flickable {
    id: root

    property bool wide: false
    property string text

    contentHeight: card.height + 32
    clip: true

    component Bar: Rectangle {
        property real fraction: 1
        width: card.width * fraction - 48 * fraction
        radius: height / 2
        color: "#F1E8DE"
    }

    Rectangle {
        id: card
        objectName: "resume-import-skeleton"
        width: Math.min(root.width - (root.wide ? 192 : 0), root.wide ? 760 : 520)
        x: (root.width - width) / 2
        y: 16
        height: body.implicitHeight + 48
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border

        Column {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 24
            spacing: 12
            Row {
                spacing: 10
                Rectangle {
                    width: 36; height: 36; radius: 18; color: AppTheme.pageBackground
                    AppIcon { anchors.centerIn: parent; name: "document"; size: 20; color: AppTheme.accent }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.text
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                }
            }
            Bar { fraction: 0.38; height: 24 }
            Bar { fraction: 0.68; height: 12 }
            Bar { fraction: 0.56; height: 12 }
            Repeater {
                model: [3, 4, 3]
                delegate: Column {
                    id: section
                    required property int modelData
                    spacing: 8
                    topPadding: 8
                    Bar { fraction: 0.24; height: 18 }
                    Repeater {
                        model: section.modelData
                        delegate: Bar {
                            required property int index
                            fraction: index % 2 === 0 ? 0.92 : 0.76
                            height: 12
                        }
                    }
                }
            }
        }
    }
}
