pragma ComponentBehavior: Bound

import QtQuick
import Velmotin.Core

// Under the scan window: what to scan and where the PC shows it; white, centred.
Column {
    id: root

    property bool interviewOnly: true

    spacing: 6

    Text {
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.interviewOnly ? "把电脑上的二维码放进框里" : "扫电脑上砺言的二维码"
        font: AppTheme.fixedFont(18, 600)
        color: "white"
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.interviewOnly
               ? ["电脑上：首页选「手机上看（转发）」，\n点「开始转发」，屏幕上会出现二维码", "手机和电脑要连同一个 Wi-Fi"]
               : ["面试转发码：电脑首页选「手机上看（转发）」\n→「开始转发」", "笔试配对码：电脑上点「笔试辅助」", "手机和电脑要连同一个 Wi-Fi"]
        Text {
            id: line
            required property string modelData
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            text: line.modelData
            font: AppTheme.fixedFont(14)
            lineHeight: 1.4
            color: Qt.rgba(1, 1, 1, 0.72)
            wrapMode: Text.Wrap
        }
    }
}
