// The texts of a window as a screen reader meets them: every shown `Text` that nothing reads yet
// is a static text of its own, named by what it shows (without the marks of rich text or
// Markdown) and following its changes; one the screen reads otherwise keeps that (inside a
// control or an item named as a whole, under `Accessible.ignored`, or given a role of its own).
#include "accessibility.h"
#include "qml/display_settings.h"
#include "suite_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>

extern void qml_register_types_Velmotin_Core();

using namespace vq::test;

namespace accessible_texts_test {

const char *const kTextSceneQml =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    width: 600\n"
    "    height: 600\n"
    "    property int count: 3\n"
    "    property bool later: false\n"
    "    Column {\n"
    "        Text { objectName: \"plain\"; text: \"这场可能会问\" }\n"
    "        Text { objectName: \"styled\"; text: \"共 <b>4</b> 份\"; textFormat: Text.StyledText }\n"
    "        Text { objectName: \"auto-rich\"; text: \"已用 <font color=\\\"#B0512E\\\">3</font> 条\" }\n"
    "        Text { objectName: \"markdown\"; text: \"**先说结论**，再举例子\"; textFormat: Text.MarkdownText }\n"
    "        Text { objectName: \"rich\"; text: \"<i>三</i>条建议\"; textFormat: Text.RichText }\n"
    "        Text { objectName: \"counted\"; text: \"本场问题 · \" + parent.parent.count }\n"
    "        Text { objectName: \"later\"; text: \"稍后出现\"; visible: parent.parent.later }\n"
    "        Text { objectName: \"heading\"; text: \"资料\"; Accessible.role: Accessible.Heading }\n"
    "        Text { objectName: \"own-name\"; text: \"1.0x\"; Accessible.name: \"缩放 1.0x\" }\n"
    "        Text { objectName: \"ignored\"; text: \"装饰\"; Accessible.ignored: true }\n"
    "        Text { objectName: \"wave\"; text: \"〰\" }\n"
    "        Text { objectName: \"bullet\"; text: \" • \" }\n"
    "        Text { objectName: \"styled-mark\"; text: \"<b>›</b>\"; textFormat: Text.StyledText }\n"
    "        TextLink { objectName: \"link\"; text: \"先模拟一场\"; trailingMark: \"›\" }\n"
    "        Item {\n"
    "            width: 100; height: 20\n"
    "            Accessible.ignored: true\n"
    "            Text { objectName: \"under-ignored\"; text: \"被忽略的一行\" }\n"
    "        }\n"
    "        Rectangle {\n"
    "            width: 200; height: 20\n"
    "            Accessible.role: Accessible.StaticText\n"
    "            Accessible.name: \"我的回答已存进知识库\"\n"
    "            Text { objectName: \"in-named-line\"; text: \"我的回答已存进知识库\" }\n"
    "        }\n"
    "        Rectangle {\n"
    "            width: 200; height: 40\n"
    "            Accessible.role: Accessible.Grouping\n"
    "            Accessible.name: \"连接条件\"\n"
    "            Text { objectName: \"in-group\"; text: \"手机和电脑需要在同一个局域网内。\" }\n"
    "        }\n"
    "        Button {\n"
    "            objectName: \"button\"\n"
    "            text: \"导入简历\"\n"
    "            Accessible.name: text\n"
    "            contentItem: Text { objectName: \"button-label\"; text: \"导入简历\" }\n"
    "        }\n"
    "    }\n"
    "}\n";

// A dialog with a message before and after two fields, each named by the caption above it (one
// field beside its caption, one inside a group of its own).
const char *const kDialogSceneQml =
    "import QtQuick\n"
    "import QtQuick.Templates as T\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    width: 800\n"
    "    height: 600\n"
    "    AdaptiveAppDialog {\n"
    "        objectName: \"dialog\"\n"
    "        title: \"核对信息\"\n"
    "        showCloseButton: false\n"
    "        Column {\n"
    "            width: parent.width\n"
    "            Text { text: \"请核对下面的信息\" }\n"
    "            Text { text: \"姓名\" }\n"
    "            T.TextField { width: 200; height: 30; Accessible.name: \"姓名\" }\n"
    "            Text { text: \"邮箱\" }\n"
    "            Item {\n"
    "                width: 200; height: 30\n"
    "                Accessible.role: Accessible.Grouping\n"
    "                T.TextField { anchors.fill: parent; Accessible.name: \"邮箱\" }\n"
    "            }\n"
    "            Text { text: \"保存后立即生效\" }\n"
    "        }\n"
    "    }\n"
    "}\n";

struct TextScene {
    TextScene()
    {
        vq::addAppQmlImportPath(*view.engine());
        QQmlComponent component(view.engine());
        component.setData(kTextSceneQml, QUrl(QStringLiteral("qrc:/accessible-texts-scene.qml")));
        root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            qWarning().noquote() << component.errorString();
            return;
        }
        view.setContent(QUrl(), &component, root);
        view.resize(600, 600);
        view.show();
    }

    QQuickItem *item(const QString &name) const { return findShownItem(view.contentItem(), name); }
    // What a screen reader does when it reads the window: it lists its nodes, top down.
    QList<ReadNode> read() { return readNodesOf(view); }
    // The item's own node, as the screen reader's listing left it (null: it has none).
    // Whether the item is a node of the tree the screen reader lists.
    bool listed(const QString &name)
    {
        QQuickItem *at = item(name);
        const QList<ReadNode> nodes = read();
        return at && std::any_of(nodes.begin(), nodes.end(), [at](const ReadNode &node) { return node.node->object() == at; });
    }
    QAccessibleInterface *nodeOf(const QString &name)
    {
        read();
        QQuickItem *at = item(name);
        return at ? QAccessible::queryAccessibleInterface(at) : nullptr;
    }

    QQuickView view;
    QQuickItem *root = nullptr;
};

} // namespace accessible_texts_test

using accessible_texts_test::TextScene;

class TestAccessibleTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Velmotin_Core(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // A shown text nothing reads is a static text named as it shows; one with a role of its own
    // keeps the role and is named so; one named by the screen keeps that name.
    void shownTextIsReadAsItShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("plain") << int(QAccessible::StaticText) << QStringLiteral("这场可能会问");
        QTest::newRow("styled") << QStringLiteral("styled") << int(QAccessible::StaticText) << QStringLiteral("共 4 份");
        QTest::newRow("rich, by itself") << QStringLiteral("auto-rich") << int(QAccessible::StaticText) << QStringLiteral("已用 3 条");
        QTest::newRow("rich") << QStringLiteral("rich") << int(QAccessible::StaticText) << QStringLiteral("三条建议");
        QTest::newRow("Markdown") << QStringLiteral("markdown") << int(QAccessible::StaticText) << QStringLiteral("先说结论，再举例子");
        QTest::newRow("heading") << QStringLiteral("heading") << int(QAccessible::Heading) << QStringLiteral("资料");
        QTest::newRow("named by the screen") << QStringLiteral("own-name") << int(QAccessible::StaticText) << QStringLiteral("缩放 1.0x");
        QTest::newRow("in a named group") << QStringLiteral("in-group") << int(QAccessible::StaticText)
                                          << QStringLiteral("手机和电脑需要在同一个局域网内。");
        // A link is named by its words, not by the arrow drawn after them.
        QTest::newRow("a link with an arrow") << QStringLiteral("link") << int(QAccessible::Button) << QStringLiteral("先模拟一场");
    }
    void shownTextIsReadAsItShows()
    {
        QFETCH(QString, text);
        QFETCH(int, role);
        QFETCH(QString, name);
        const ScreenReaderOn screenReader;
        TextScene scene;
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QAccessibleInterface *node = scene.nodeOf(text);
        QVERIFY2(node, qPrintable(text + QStringLiteral(" has no node; the tree:\n") + accessibleTreeDump(scene.view.contentItem())));
        QCOMPARE(int(node->role()), role);
        QCOMPARE(node->text(QAccessible::Name), name);
        QVERIFY(!node->state().invisible);
    }

    // A text read otherwise gets no node of its own: a decoration the screen ignores (itself or
    // the part it lies in), a line read by the item around it, a control's own label.
    void textReadOtherwiseGetsNoNode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ignored") << QStringLiteral("ignored");
        QTest::newRow("under an ignored part") << QStringLiteral("under-ignored");
        QTest::newRow("in a line read as a whole") << QStringLiteral("in-named-line");
        QTest::newRow("a button's label") << QStringLiteral("button-label");
        // Decorations: marks alone, which a reader would only spell out.
        QTest::newRow("a mark") << QStringLiteral("wave");
        QTest::newRow("a bullet") << QStringLiteral("bullet");
        QTest::newRow("a styled mark") << QStringLiteral("styled-mark");
    }
    void textReadOtherwiseGetsNoNode()
    {
        QFETCH(QString, text);
        const ScreenReaderOn screenReader;
        TextScene scene;
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QVERIFY(scene.item(text));
        QVERIFY2(!scene.listed(text), qPrintable(accessibleTreeDump(scene.view.contentItem())));
        // What it shows is read all the same, by what it lies in (the ignored ones excepted).
        if (text == QLatin1String("in-named-line") || text == QLatin1String("button-label")) {
            const QStringList unread = unreadPaintedTexts(scene.view).filter(scene.item(text)->property("text").toString());
            QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u' ') + u'\n' + accessibleTreeDump(scene.view.contentItem())));
        }
    }

    // A dialog is described by what it says, to its last text: a field's caption is the field's
    // name (beside it, or with the field inside a group of its own), not part of the message.
    void dialogIsDescribedByItsTextsNotItsCaptions()
    {
        const ScreenReaderOn screenReader;
        QQuickView view;
        vq::addAppQmlImportPath(*view.engine());
        vq::applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        QQmlComponent component(view.engine());
        component.setData(accessible_texts_test::kDialogSceneQml, QUrl(QStringLiteral("qrc:/accessible-dialog-scene.qml")));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *content = dialog->property("contentItem").value<QQuickItem *>();
        QAccessibleInterface *node = content ? QAccessible::queryAccessibleInterface(content->parentItem()) : nullptr;
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Dialog);
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("请核对下面的信息\n保存后立即生效"));
    }

    // A text's node follows it: a new text renames it, and a text that shows later is read once it
    // does.
    void textNodeFollowsTheText()
    {
        const ScreenReaderOn screenReader;
        TextScene scene;
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QAccessibleInterface *counted = scene.nodeOf(QStringLiteral("counted"));
        QVERIFY(counted);
        QCOMPARE(counted->text(QAccessible::Name), QStringLiteral("本场问题 · 3"));
        scene.root->setProperty("count", 4);
        QCOMPARE(counted->text(QAccessible::Name), QStringLiteral("本场问题 · 4"));

        QVERIFY(!scene.item(QStringLiteral("later")));
        scene.root->setProperty("later", true);
        QAccessibleInterface *later = scene.nodeOf(QStringLiteral("later"));
        QVERIFY(later);
        QCOMPARE(later->text(QAccessible::Name), QStringLiteral("稍后出现"));
        // Every text the scene draws is read at its place now, the ignored ones apart.
        const QStringList unread = unreadPaintedTexts(scene.view);
        QCOMPARE(unread, QStringList({QStringLiteral("\"装饰\" (ignored)"), QStringLiteral("\"被忽略的一行\" (under-ignored)")}));
    }
};

VQ_TEST_MAIN(TestAccessibleTexts)
#include "tst_accessible_texts.moc"
