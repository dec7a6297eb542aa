pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtTest
import Velmotin.Core

// What a screen reader reads of the application's dialog frame: the dialog named by its title
// (also after the title changes), each text of its body read as it is shown (without the tags of
// styled text, a plain text's own signs kept), a text inside a control left to the control's name,
// and a text that names itself or is ignored left as it is.
Item {
    id: window
    width: 800
    height: 600

    Component {
        id: dialogComponent
        AdaptiveAppDialog {
            title: "删除简历"
            Column {
                width: parent ? parent.width : 0
                Text { objectName: "plain"; text: "确定要删除吗？" }
                Text { objectName: "plain-with-signs"; textFormat: Text.PlainText; text: "a <b> & &amp; b" }
                Text { objectName: "auto-with-entity"; text: "R&amp;D 组" }
                Text { objectName: "auto-with-tags"; text: "<b>粗</b>体 &amp; 细" }
                Text { objectName: "styled"; textFormat: Text.StyledText; text: "<b>删除</b>后无法恢复 &amp; 找回" }
                Row {
                    Text { objectName: "nested"; text: "在行里" }
                }
                Text { objectName: "named"; text: "显示的字"; Accessible.name: "自己的名字" }
                Text { objectName: "ignored"; text: "装饰"; Accessible.ignored: true }
                T.AbstractButton {
                    objectName: "control"
                    width: 80
                    height: 30
                    Accessible.name: "按钮"
                    contentItem: Text { objectName: "in-control"; text: "按钮上的字" }
                }
            }
        }
    }

    TestCase {
        name: "PopupReading"
        when: windowShown

        function child(item: var, name: string): var {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = child(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_dialogNamedByTitleAndBodyRead_data() {
            return [
                { tag: "plain", name: "plain", role: Accessible.StaticText, read: "确定要删除吗？" },
                { tag: "plain text keeps its signs", name: "plain-with-signs", role: Accessible.StaticText, read: "a <b> & &amp; b" },
                { tag: "automatic text without tags", name: "auto-with-entity", role: Accessible.StaticText, read: "R&amp;D 组" },
                { tag: "automatic text with tags", name: "auto-with-tags", role: Accessible.StaticText, read: "粗体 & 细" },
                { tag: "styled text without its tags", name: "styled", role: Accessible.StaticText, read: "删除后无法恢复 & 找回" },
                { tag: "nested in a row", name: "nested", role: Accessible.StaticText, read: "在行里" },
                { tag: "its own name", name: "named", role: null, read: "自己的名字" },
                { tag: "inside a control", name: "in-control", role: null, read: "" },
            ]
        }
        function test_dialogNamedByTitleAndBodyRead(data) {
            const dialog = createTemporaryObject(dialogComponent, window)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const drawn = dialog.contentItem.parent
            compare(drawn.Accessible.name, "删除简历")
            const text = child(drawn, data.name)
            verify(text, data.name)
            if (data.role !== null)
                compare(text.Accessible.role, data.role)
            compare(text.Accessible.name, data.read)
            dialog.title = "Delete resume"
            compare(drawn.Accessible.name, "Delete resume")
        }

        function test_ignoredTextStaysOutOfTheTree() {
            const dialog = createTemporaryObject(dialogComponent, window)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const ignored = child(dialog.contentItem.parent, "ignored")
            verify(ignored.Accessible.ignored)
            compare(ignored.Accessible.name, "")
        }
    }
}
