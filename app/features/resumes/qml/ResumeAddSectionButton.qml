pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// "添加自定义模块": a button drawn as a dashed outline with rounded corners (dashes 6, gaps 3,
// radius 12) around an add icon and the text.
T.AbstractButton {
    id: root

    text: L.t("添加自定义模块", "Add custom section")

    implicitWidth: 320
    implicitHeight: 52
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.text

    background: Canvas {
        id: outline
        readonly property color stroke: root.visualFocus ? AppTheme.accent : (root.hovered ? AppTheme.ink : AppTheme.strongBorder)
        onStrokeChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = 12
            const w = width - 1
            const h = height - 1
            ctx.strokeStyle = outline.stroke
            ctx.lineWidth = root.visualFocus ? 2 : 1
            ctx.setLineDash([6, 3])
            ctx.beginPath()
            ctx.moveTo(0.5 + r, 0.5)
            ctx.lineTo(0.5 + w - r, 0.5)
            ctx.arcTo(0.5 + w, 0.5, 0.5 + w, 0.5 + r, r)
            ctx.lineTo(0.5 + w, 0.5 + h - r)
            ctx.arcTo(0.5 + w, 0.5 + h, 0.5 + w - r, 0.5 + h, r)
            ctx.lineTo(0.5 + r, 0.5 + h)
            ctx.arcTo(0.5, 0.5 + h, 0.5, 0.5 + h - r, r)
            ctx.lineTo(0.5, 0.5 + r)
            ctx.arcTo(0.5, 0.5, 0.5 + r, 0.5, r)
            ctx.closePath()
            ctx.stroke()
        }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 18
                color: AppTheme.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
        }
    }
}
