pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "购买须知" and its four lines.
Column {
    id: root

    objectName: "knowledge-base-purchase-notes"
    spacing: 10

    Text { text: "购买须知"; font: AppTheme.fixedFont(15, 700); color: AppTheme.ink; Accessible.role: Accessible.Heading; Accessible.name: text }
    Repeater {
        model: ["购买后立即生效，每包增加 50 条容量上限", "知识库容量有效期一年", "一次最多可购买 100 包", "砺点不足时无法购买，请先充值"]
        delegate: Row {
            id: note
            required property string modelData
            width: root.width
            spacing: 8
            Text { id: bullet; text: "•"; font: AppTheme.fixedFont(14); color: AppTheme.secondaryText }
            Text {
                width: note.width - bullet.width - 8
                text: note.modelData
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(14)
                color: AppTheme.secondaryText
            }
        }
    }
}
