// Modal popups and panels as the keyboard and a screen reader meet them, under the root view's
// focus keeper: the focus goes back to the control that opened a popup when it closes, however
// that control was pressed (a tap, a key, a screen reader's press, which moves no focus), and to
// its nearest neighbour when it has gone; a confirmation opens on its safe button; a modal panel
// keeps Tab among its own controls and whatever it covers out of a screen reader's reach.
#include "accessibility.h"
#include "fake_clock.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "suite_main.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

extern void qml_register_types_Velmotin_Core();

using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// A page with a picker, a list whose rows each have a "更多" menu with "删除" behind a
// confirmation, and a sheet whose row opens a picker over it.
const char *const kPopupScene =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    id: root\n"
    "    width: 800\n"
    "    height: 600\n"
    "    property int target: -1\n"
    "    function removeRow(index) { rows.remove(index) }\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        spacing: 4\n"
    "        AppButton { objectName: \"open-picker\"; label: \"选择\"; onClicked: picker.open() }\n"
    "        AppButton { objectName: \"open-sheet\"; label: \"本场设置\"; onClicked: sheet.open() }\n"
    "        AppButton { objectName: \"open-choices\"; label: \"语言\"; onClicked: choices.open() }\n"
    "        Repeater {\n"
    "            model: ListModel {\n"
    "                id: rows\n"
    "                ListElement { name: \"a\" }\n"
    "                ListElement { name: \"b\" }\n"
    "                ListElement { name: \"c\" }\n"
    "            }\n"
    "            delegate: Row {\n"
    "                id: row\n"
    "                required property string name\n"
    "                required property int index\n"
    "                AppButton { objectName: \"row-\" + row.name; label: \"条目 \" + row.name }\n"
    "                AppButton {\n"
    "                    id: more\n"
    "                    objectName: \"more-\" + row.name\n"
    "                    label: \"更多 \" + row.name\n"
    "                    onClicked: { root.target = row.index; menu.popup(more, 0, more.height) }\n"
    "                }\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "\n"
    "    AdaptiveAppDialog {\n"
    "        id: picker\n"
    "        objectName: \"picker\"\n"
    "        title: \"选择\"\n"
    "        AppButton { objectName: \"picker-choice\"; label: \"中文\"; onClicked: picker.close() }\n"
    "    }\n"
    "    AdaptiveAppDialog {\n"
    "        id: sheet\n"
    "        objectName: \"sheet\"\n"
    "        title: \"本场设置\"\n"
    "        AppButton { objectName: \"sheet-language\"; label: \"语言\"; onClicked: sheetPicker.open() }\n"
    "    }\n"
    "    AdaptiveAppDialog {\n"
    "        id: sheetPicker\n"
    "        objectName: \"sheet-picker\"\n"
    "        title: \"语言\"\n"
    "        AppButton { objectName: \"sheet-picker-choice\"; label: \"English\"; onClicked: sheetPicker.close() }\n"
    "    }\n"
    "    AdaptiveAppDialog {\n"
    "        id: choices\n"
    "        objectName: \"choices\"\n"
    "        title: \"语言\"\n"
    "        Column {\n"
    "            width: parent.width\n"
    "            Repeater {\n"
    "                model: [\"中文\", \"English\", \"日本語\"]\n"
    "                delegate: ItemDelegate {\n"
    "                    required property string modelData\n"
    "                    required property int index\n"
    "                    objectName: \"choice-\" + index\n"
    "                    width: parent.width\n"
    "                    text: modelData\n"
    "                    focusPolicy: Qt.StrongFocus\n"
    "                    checkable: false\n"
    "                    checked: index === 1\n"
    "                    Accessible.checked: checked\n"
    "                    onClicked: choices.close()\n"
    "                }\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "    Menu {\n"
    "        id: menu\n"
    "        objectName: \"menu\"\n"
    "        AppMenuItem { objectName: \"menu-delete\"; text: \"删除\"; onTriggered: confirm.open() }\n"
    "    }\n"
    "    AdaptiveAppDialog {\n"
    "        id: confirm\n"
    "        objectName: \"confirm\"\n"
    "        title: \"删除\"\n"
    "        initialFocusItem: cancel\n"
    "        actions: [\n"
    "            AppButton { id: cancel; objectName: \"confirm-cancel\"; label: \"取消\"; onClicked: confirm.close() },\n"
    "            AppButton {\n"
    "                objectName: \"confirm-delete\"\n"
    "                label: \"删除\"\n"
    "                onClicked: { rows.remove(root.target); confirm.close() }\n"
    "            }\n"
    "        ]\n"
    "    }\n"
    "}\n";

// A page, a modal panel over it (as the router shows a dialog page) and a strip drawn over both
// (as the toasts are).
const char *const kPanelScene =
    "import QtQuick\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    width: 800\n"
    "    height: 600\n"
    "    property alias panelActive: panel.panelActive\n"
    "    property int pagePresses: 0\n"
    "    property int panelPresses: 0\n"
    "    property int stripPresses: 0\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        AppButton { objectName: \"page-1\"; label: \"手动添加\"; onClicked: parent.parent.pagePresses++ }\n"
    "        AppButton { objectName: \"page-2\"; label: \"导入简历\" }\n"
    "    }\n"
    "    Item {\n"
    "        id: panel\n"
    "        objectName: \"panel\"\n"
    "        property bool panelActive: true\n"
    "        anchors.fill: parent\n"
    "        ModalPanel.active: panel.panelActive\n"
    "        Rectangle { anchors.fill: parent; color: \"#20000000\"; MouseArea { anchors.fill: parent } }\n"
    "        Column {\n"
    "            x: 400\n"
    "            AppButton { objectName: \"panel-1\"; label: \"关闭\"; onClicked: panel.parent.panelPresses++ }\n"
    "            AppButton { objectName: \"panel-2\"; label: \"切换简历\" }\n"
    "        }\n"
    "    }\n"
    "    AppButton { objectName: \"strip\"; y: 560; label: \"知道了\"; onClicked: parent.stripPresses++ }\n"
    "}\n";

// Two controls of a page, either of which opens a modal panel drawn over it (made modal once it
// is in the window, as the router does with a dialog page); the panel's "关闭" takes it away.
const char *const kOpenedPanelScene =
    "import QtQuick\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    width: 800\n"
    "    height: 600\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        AppButton { objectName: \"page-1\"; label: \"后端工程师简历\"; onClicked: panel.active = true }\n"
    "        AppButton { objectName: \"page-2\"; label: \"导入简历\"; onClicked: panel.active = true }\n"
    "    }\n"
    "    Loader {\n"
    "        id: panel\n"
    "        anchors.fill: parent\n"
    "        active: false\n"
    "        onLoaded: item.ModalPanel.active = true\n"
    "        sourceComponent: Item {\n"
    "            objectName: \"panel\"\n"
    "            Rectangle { anchors.fill: parent; color: \"#20000000\"; MouseArea { anchors.fill: parent } }\n"
    "            AppButton { objectName: \"panel-close\"; x: 400; label: \"关闭\"; onClicked: panel.active = false }\n"
    "        }\n"
    "    }\n"
    "}\n";

// A live session's page as the keyboard meets it (its question field and send button) under
// the notification overlay, which shows the manager's top cards over it.
const char *const kNoticeScene =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    id: root\n"
    "    width: 800\n"
    "    height: 600\n"
    "    required property FlashNotificationManager manager\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        y: 200\n"
    "        AppButton { objectName: \"back\"; label: \"返回\" }\n"
    "        TextField { objectName: \"question\"; width: 300; Accessible.name: \"输入问题\" }\n"
    "        AppButton { objectName: \"send\"; label: \"发送\" }\n"
    "    }\n"
    "    NotificationOverlay { anchors.fill: parent; manager: root.manager }\n"
    "}\n";

// Two combo boxes as the keyboard meets them, one that chooses from its list and one whose text
// is typed (Return accepts it).
const char *const kComboScene =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    width: 800\n"
    "    height: 600\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        ComboBox { objectName: \"choose\"; model: [\"简历分析 #503\", \"简历分析 #502\"] }\n"
    "        ComboBox { objectName: \"type\"; editable: true; model: [\"Wi-Fi\", \"VPN\"] }\n"
    "    }\n"
    "}\n";

// A page of a navigator: between "跳过" and "手动添加", the page's actions, which a loader makes
// (`how` "loader", its content switched to another component) or which stand in two layouts shown
// one at a time (`how` "layout"); `switched` brings the second. The control in the second bears
// `secondName`. A button of the window's frame, outside the page, bears `frameName`.
const char *const kRemadeScene =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    id: root\n"
    "    width: 800\n"
    "    height: 600\n"
    "    required property string how\n"
    "    required property string secondName\n"
    "    property string frameName\n"
    "    property bool switched: false\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    AppButton { objectName: root.frameName; y: 560; label: \"导入简历\" }\n"
    "    StackView {\n"
    "        objectName: \"pages\"\n"
    "        width: 800\n"
    "        height: 500\n"
    "        initialItem: Column {\n"
    "            AppButton { objectName: \"skip\"; label: \"跳过\" }\n"
    "            Loader {\n"
    "                active: root.how === \"loader\"\n"
    "                sourceComponent: root.switched ? second : first\n"
    "            }\n"
    "            Item {\n"
    "                visible: root.how === \"layout\"\n"
    "                width: 200\n"
    "                height: visible ? 40 : 0\n"
    "                AppButton { objectName: \"import\"; visible: !root.switched; label: \"导入简历\" }\n"
    "                AppButton { objectName: root.secondName; visible: root.switched; label: \"导入简历\" }\n"
    "            }\n"
    "            AppButton { objectName: \"add\"; label: \"手动添加\" }\n"
    "        }\n"
    "    }\n"
    "    Component { id: first; Column { AppButton { objectName: \"import\"; label: \"导入简历\" } } }\n"
    "    Component { id: second; Column { AppButton { objectName: root.secondName; label: \"导入简历\" } } }\n"
    "}\n";

// A control beside a frame that shows a page (a sidebar's entry beside its page): the page starts
// with a text field; `how` says what holds the focus: the page itself, read by its title, or a
// bare item that is no control and no page.
const char *const kRestingScene =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "import Velmotin.Core\n"
    "\n"
    "Item {\n"
    "    id: root\n"
    "    width: 800\n"
    "    height: 600\n"
    "    property string how\n"
    "    function rest() { (root.how === \"page\" ? page : bare).forceActiveFocus() }\n"
    "\n"
    "    KeyboardFocusKeeper { }\n"
    "\n"
    "    Column {\n"
    "        AppButton { objectName: \"home\"; label: \"主页\" }\n"
    "        Item {\n"
    "            width: 400\n"
    "            height: 200\n"
    "            Item {\n"
    "                id: page\n"
    "                objectName: \"page\"\n"
    "                anchors.fill: parent\n"
    "                Component.onCompleted: PageReading.readAsPage(page)\n"
    "                Text { text: \"知识库\"; Accessible.role: Accessible.Heading; Accessible.name: text }\n"
    "                TextField { objectName: \"search\"; y: 40; width: 200 }\n"
    "            }\n"
    "        }\n"
    "        Item { id: bare; objectName: \"bare\"; width: 10; height: 10 }\n"
    "    }\n"
    "}\n";

struct Scene {
    explicit Scene(const char *qml, const QVariantMap &properties = {})
    {
        vq::addAppQmlImportPath(*view.engine());
        QQmlComponent component(view.engine());
        component.setData(qml, QUrl(QStringLiteral("qrc:/modal-focus-scene.qml")));
        root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        if (!root) {
            qWarning().noquote() << component.errorString();
            return;
        }
        view.setContent(QUrl(), &component, root);
        view.resize(800, 600);
        view.show();
    }

    QQuickItem *item(const QString &name) const { return findShownItem(view.contentItem(), name); }
    QObject *object(const QString &name) const { return root ? root->findChild<QObject *>(name) : nullptr; }
    bool popupOpen(const QString &name) const
    {
        const QObject *popup = object(name);
        return popup && popup->property("opened").toBool();
    }
    QString focused() const { return view.activeFocusItem() ? view.activeFocusItem()->objectName() : QString(); }
    // Presses a control as a screen reader does: its press action alone, which moves no focus.
    bool press(const QString &name) { return actOn(item(name), kPress); }
    void tap(const QString &name)
    {
        QQuickItem *control = item(name);
        QTest::mouseClick(&view, Qt::LeftButton, {}, control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
    }

    QQuickView view;
    QQuickItem *root = nullptr;
};

} // namespace

class TestModalFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Velmotin_Core(); }

    // However the opener was pressed, Escape gives it the focus back; from a picker over a sheet,
    // to the sheet's row that opened the picker, not to the sheet.
    void closingPopupGivesTheFocusBackToItsOpener_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("path"); // the controls pressed, each opening the next popup
        QTest::addColumn<QString>("popup");    // the last one opened, which Escape closes
        const QStringList picker{QStringLiteral("open-picker")};
        const QStringList sheetPicker{QStringLiteral("open-sheet"), QStringLiteral("sheet-language")};
        QTest::newRow("screen reader press") << "reader" << picker << "picker";
        QTest::newRow("tap") << "tap" << picker << "picker";
        QTest::newRow("Space on the focused control") << "key" << picker << "picker";
        QTest::newRow("screen reader, picker over a sheet") << "reader" << sheetPicker << "sheet-picker";
        QTest::newRow("tap, picker over a sheet") << "tap" << sheetPicker << "sheet-picker";
    }
    void closingPopupGivesTheFocusBackToItsOpener()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, path);
        QFETCH(QString, popup);
        const ScreenReaderOn reader;
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        for (const QString &control : std::as_const(path)) {
            if (how == QLatin1String("reader")) {
                QVERIFY(scene.press(control));
            } else if (how == QLatin1String("tap")) {
                scene.tap(control);
            } else {
                scene.item(control)->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(&scene.view, Qt::Key_Space);
            }
        }
        QTRY_VERIFY(scene.popupOpen(popup));
        QTest::keyClick(&scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!scene.popupOpen(popup));
        QTRY_COMPARE(scene.focused(), path.last());
        QVERIFY(accessibleOf(scene.item(path.last()))->state().focused);
    }

    // A modal panel that goes while the focus is inside it gives the focus back to the control
    // that opened it: the one a screen reader pressed, though its press moved no focus and
    // another control of the page had it.
    void closedPanelGivesTheFocusBackToItsOpener_data()
    {
        QTest::addColumn<QString>("focusedBefore");
        QTest::addColumn<QString>("opener");
        QTest::newRow("pressed with the focus on it") << "page-1" << "page-1";
        QTest::newRow("pressed with the focus on the control after it") << "page-2" << "page-1";
        QTest::newRow("pressed with the focus on the control before it") << "page-1" << "page-2";
    }
    void closedPanelGivesTheFocusBackToItsOpener()
    {
        QFETCH(QString, focusedBefore);
        QFETCH(QString, opener);
        const ScreenReaderOn reader;
        Scene scene(kOpenedPanelScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        scene.item(focusedBefore)->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(scene.press(opener));
        QTRY_VERIFY(scene.item(QStringLiteral("panel-close")));
        // The panel takes the focus on its own control, as a dialog page does.
        scene.item(QStringLiteral("panel-close"))->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(scene.press(QStringLiteral("panel-close")));
        QTRY_VERIFY(!scene.item(QStringLiteral("panel")));
        QTRY_COMPARE(scene.focused(), opener);
    }

    // A popup that opens takes the focus into itself, however its opener was pressed (a screen
    // reader's press moves no focus; Space and a tap do): a picker on its checked row, the row of
    // the choice in use; a dialog without one on its first control. Tab then goes on from there.
    void openedPopupTakesTheFocus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("focused");
        QTest::newRow("picker, screen reader press") << "reader" << "open-choices" << "choices" << "choice-1";
        QTest::newRow("picker, Space") << "key" << "open-choices" << "choices" << "choice-1";
        QTest::newRow("picker, tap") << "tap" << "open-choices" << "choices" << "choice-1";
        QTest::newRow("dialog, screen reader press") << "reader" << "open-picker" << "picker" << "dialog-close";
        QTest::newRow("dialog, Space") << "key" << "open-picker" << "picker" << "dialog-close";
    }
    void openedPopupTakesTheFocus()
    {
        QFETCH(QString, how);
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QFETCH(QString, focused);
        const ScreenReaderOn reader;
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        // The focus starts on another control of the page than the opener.
        scene.item(QStringLiteral("open-sheet"))->forceActiveFocus(Qt::TabFocusReason);
        if (how == QLatin1String("reader")) {
            QVERIFY(scene.press(opener));
        } else if (how == QLatin1String("tap")) {
            scene.tap(opener);
        } else {
            scene.item(opener)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&scene.view, Qt::Key_Space);
        }
        QTRY_VERIFY(scene.popupOpen(popup));
        QTRY_COMPARE(scene.focused(), focused);
        QVERIFY(accessibleOf(scene.item(focused))->state().focused);
        QTest::keyClick(&scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!scene.popupOpen(popup));
        QTRY_COMPARE(scene.focused(), opener);
    }

    // A modal panel that comes (a drawer, a dialog page) takes the focus from the page it covers
    // onto its own first control, however its opener was pressed.
    void comingPanelTakesTheFocus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("screen reader press, the focus on another control") << "reader";
        QTest::newRow("Space") << "key";
        QTest::newRow("tap") << "tap";
    }
    void comingPanelTakesTheFocus()
    {
        QFETCH(QString, how);
        const ScreenReaderOn reader;
        Scene scene(kOpenedPanelScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        scene.item(QStringLiteral("page-2"))->forceActiveFocus(Qt::TabFocusReason);
        if (how == QLatin1String("reader")) {
            QVERIFY(scene.press(QStringLiteral("page-1")));
        } else if (how == QLatin1String("tap")) {
            scene.tap(QStringLiteral("page-1"));
        } else {
            scene.item(QStringLiteral("page-1"))->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&scene.view, Qt::Key_Space);
        }
        QTRY_VERIFY(scene.item(QStringLiteral("panel-close")));
        QTRY_COMPARE(scene.focused(), QStringLiteral("panel-close"));
        QVERIFY(accessibleOf(scene.item(QStringLiteral("panel-close")))->state().focused);
        QTest::keyClick(&scene.view, Qt::Key_Space);
        QTRY_VERIFY(!scene.item(QStringLiteral("panel")));
        QTRY_COMPARE(scene.focused(), QStringLiteral("page-1"));
    }

    // A confirmation opens with its safe button focused: Space right away changes nothing.
    void confirmationOpensOnItsSafeButton()
    {
        const ScreenReaderOn reader;
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QMetaObject::invokeMethod(scene.object(QStringLiteral("confirm")), "open");
        QTRY_VERIFY(scene.popupOpen(QStringLiteral("confirm")));
        QTRY_COMPARE(scene.focused(), QStringLiteral("confirm-cancel"));
        QVERIFY(accessibleOf(scene.item(QStringLiteral("confirm-cancel")))->state().focused);
        QTest::keyClick(&scene.view, Qt::Key_Space);
        QTRY_VERIFY(!scene.popupOpen(QStringLiteral("confirm")));
        QCOMPARE(scene.root->property("target").toInt(), -1);
    }

    // A row deleted through its "更多" menu and the confirmation, by screen reader presses alone:
    // the focus goes to the next row, or to the row before when the last one went; never to the
    // window.
    void deletedOpenerHandsTheFocusToItsNeighbour_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a middle row") << "b" << "row-c";
        QTest::newRow("the last row") << "c" << "more-b";
    }
    void deletedOpenerHandsTheFocusToItsNeighbour()
    {
        QFETCH(QString, row);
        QFETCH(QString, focused);
        const ScreenReaderOn reader;
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QVERIFY(scene.press(QStringLiteral("more-") + row));
        QTRY_VERIFY(scene.popupOpen(QStringLiteral("menu")));
        QTRY_VERIFY(scene.item(QStringLiteral("menu-delete")));
        QVERIFY(scene.press(QStringLiteral("menu-delete")));
        QTRY_VERIFY(scene.popupOpen(QStringLiteral("confirm")));
        QTRY_COMPARE(scene.focused(), QStringLiteral("confirm-cancel"));
        QVERIFY(scene.press(QStringLiteral("confirm-delete")));
        QTRY_VERIFY(!scene.popupOpen(QStringLiteral("confirm")));
        QTRY_VERIFY(!scene.item(QStringLiteral("row-") + row));
        QTRY_COMPARE(scene.focused(), focused);
    }

    // The focused control itself goes (its row deleted while it has the focus): the next row
    // takes the focus.
    void focusedControlThatGoesHandsTheFocusOn()
    {
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        scene.item(QStringLiteral("more-b"))->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(QMetaObject::invokeMethod(scene.root, "removeRow", Q_ARG(QVariant, 1)));
        QTRY_COMPARE(scene.focused(), QStringLiteral("row-c"));
    }

    // The focused control goes (its row deleted, or it hidden) while another window has the
    // keyboard: once the window is activated again, the focus is on its neighbour (the next row's,
    // the other control of its row), as where the control goes while the window is active; not on
    // the control that went, nor on the first control of the window (where a focus rule that read
    // the window's own loss of the keyboard as the control's would give it).
    void focusedControlThatGoesWhileTheWindowIsInactiveHandsTheFocusOn_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("focused");
        QTest::newRow("deleted") << true << QStringLiteral("row-c");
        QTest::newRow("hidden") << false << QStringLiteral("row-b");
    }
    void focusedControlThatGoesWhileTheWindowIsInactiveHandsTheFocusOn()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, focused);
        Scene scene(kPopupScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        scene.view.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &scene.view);
        scene.item(QStringLiteral("more-b"))->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(scene.focused(), QStringLiteral("more-b"));
        QWindow other;
        other.setGeometry(40, 40, 200, 100);
        other.show();
        other.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
        if (deleted) {
            QVERIFY(QMetaObject::invokeMethod(scene.root, "removeRow", Q_ARG(QVariant, 1)));
        } else {
            scene.item(QStringLiteral("more-b"))->setVisible(false);
        }
        // Frames drawn while the window is inactive, and what they set off run.
        QSignalSpy frames(&scene.view, &QQuickWindow::afterAnimating);
        for (int drawn = 0; drawn < 3; ++drawn) {
            scene.view.update();
            QVERIFY(frames.wait());
        }
        QCoreApplication::processEvents();
        scene.view.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &scene.view);
        QTRY_COMPARE(scene.focused(), focused);
    }

    // Focus that rests on no control goes to the first control that shows, once the window has
    // drawn; a page read by its title keeps it (it holds it while its first control is a text
    // field, which would open a phone's keyboard), also shown inside a frame.
    void focusRestingOnNoControlGoesToTheFirstControl_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focused");
        QTest::newRow("on a bare item") << QStringLiteral("bare") << QStringLiteral("home");
        QTest::newRow("on a page read by its title") << QStringLiteral("page") << QStringLiteral("page");
    }
    void focusRestingOnNoControlGoesToTheFirstControl()
    {
        QFETCH(QString, how);
        QFETCH(QString, focused);
        Scene scene(kRestingScene, {{QStringLiteral("how"), how}});
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QVERIFY(QMetaObject::invokeMethod(scene.root, "rest"));
        QCOMPARE(scene.focused(), how);
        // Frames drawn after the focus came to rest there.
        QSignalSpy frames(&scene.view, &QQuickWindow::afterAnimating);
        for (int drawn = 0; drawn < 3; ++drawn) {
            scene.view.update();
            QVERIFY(frames.wait());
        }
        QTRY_COMPARE(scene.focused(), focused);
    }

    // The focused control made again in its place (a loader's content switched, the page's other
    // layout shown) hands the focus to the control made, where it bears the same name; one with another name is no longer the same control: the neighbour takes it, as
    // it does from a control that went, also where a control outside the page bears the name.
    void controlMadeAgainTakesTheFocus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QString>("focused");
        QTest::newRow("loader, the same name") << "loader" << "import" << "" << "import";
        QTest::newRow("loader, another name") << "loader" << "import-files" << "" << "add";
        QTest::newRow("loader, the name outside the page") << "loader" << "import-files" << "import" << "add";
        QTest::newRow("layout, the same name") << "layout" << "import" << "" << "import";
        QTest::newRow("layout, another name") << "layout" << "import-files" << "" << "add";
    }
    void controlMadeAgainTakesTheFocus()
    {
        QFETCH(QString, how);
        QFETCH(QString, secondName);
        QFETCH(QString, frameName);
        QFETCH(QString, focused);
        const ScreenReaderOn reader;
        Scene scene(kRemadeScene, {{QStringLiteral("how"), how}, {QStringLiteral("secondName"), secondName}, {QStringLiteral("frameName"), frameName}});
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        QQuickItem *page = scene.item(QStringLiteral("pages"));
        QVERIFY(page);
        const QPointer<QQuickItem> old = findShownItem(page, QStringLiteral("import"));
        QVERIFY(old);
        old->forceActiveFocus(Qt::TabFocusReason);
        scene.root->setProperty("switched", true);
        QTRY_VERIFY(findShownItem(page, secondName) && findShownItem(page, secondName) != old);
        // On a control that shows, not the one that went (a hidden one keeps the focus in Qt Quick
        // until it is moved; a deleted one leaves it on the window's content).
        const auto onControl = [&] {
            const QQuickItem *at = scene.view.activeFocusItem();
            return at && at != old && at->isVisible() && at->activeFocusOnTab();
        };
        QTRY_VERIFY(onControl());
        QCOMPARE(scene.focused(), focused);
        QQuickItem *now = scene.view.activeFocusItem();
        QVERIFY(accessibleOf(now)->state().focused);
        if (focused == QLatin1String("import")) {
            // Given as the program gives it (brought into view), not as a popup gives it back.
            QCOMPARE(now->property("focusReason").toInt(), int(Qt::OtherFocusReason));
        }
    }

    // Under a modal panel the page is out of reach: its controls read disabled to a screen reader
    // and ignore its press, and Tab goes round the panel's own controls; what is drawn over the
    // panel stays in reach. Once the panel is no longer modal, the page is back.
    void modalPanelHoldsTheKeyboardAndTheReader()
    {
        const ScreenReaderOn reader;
        Scene scene(kPanelScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));

        // Covered: disabled, and no longer a place a reader can put its focus.
        const QAccessible::State covered = accessibleOf(scene.item(QStringLiteral("page-1")))->state();
        QVERIFY(covered.disabled && !covered.focusable);
        const QAccessible::State onTop = accessibleOf(scene.item(QStringLiteral("panel-1")))->state();
        QVERIFY(!onTop.disabled && onTop.focusable);
        QVERIFY(!accessibleOf(scene.item(QStringLiteral("strip")))->state().disabled);
        QStringList reachable = actionableOutside(scene.view, scene.item(QStringLiteral("panel")));
        QCOMPARE(reachable, QStringList{QStringLiteral("strip \"知道了\"")});
        scene.press(QStringLiteral("page-1"));
        scene.press(QStringLiteral("panel-1"));
        scene.press(QStringLiteral("strip"));
        QCOMPARE(scene.root->property("pagePresses").toInt(), 0);
        QCOMPARE(scene.root->property("panelPresses").toInt(), 1);
        QCOMPARE(scene.root->property("stripPresses").toInt(), 1);

        scene.item(QStringLiteral("panel-1"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList stops;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&scene.view, Qt::Key_Tab);
            stops << scene.focused();
        }
        QCOMPARE(stops, (QStringList{QStringLiteral("panel-2"), QStringLiteral("panel-1"), QStringLiteral("panel-2"), QStringLiteral("panel-1")}));
        QTest::keyClick(&scene.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(scene.focused(), QStringLiteral("panel-2"));
        QTest::keyClick(&scene.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(scene.focused(), QStringLiteral("panel-1"));

        scene.root->setProperty("panelActive", false);
        const QAccessible::State uncovered = accessibleOf(scene.item(QStringLiteral("page-1")))->state();
        QVERIFY(!uncovered.disabled && uncovered.focusable);
        QVERIFY(scene.press(QStringLiteral("page-1")));
        QCOMPARE(scene.root->property("pagePresses").toInt(), 1);
    }

    // Return and the keypad's Enter press the focused button as Space does: down while the key
    // is, one click as it comes up. With Ctrl or Shift the key is not a press (it is left to the
    // page around the button).
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << 0;
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        FakeClock clock;
        vq::FlashNotificationManager manager(clock);
        Scene scene(kNoticeScene, {{QStringLiteral("manager"), QVariant::fromValue(&manager)}});
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        QQuickItem *send = scene.item(QStringLiteral("send"));
        QSignalSpy clicked(send, SIGNAL(clicked()));
        send->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyPress(&scene.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(send->property("pressed").toBool(), clicks == 1);
        QCOMPARE(clicked.count(), 0);
        QTest::keyRelease(&scene.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(send->property("pressed").toBool(), false);
    }

    // Return and Enter open a combo box's list as Space does, on the key's release (Ctrl+Return
    // does nothing); an editable combo box keeps Return for its text, and its list stays closed.
    void returnOpensAComboBoxAsSpaceDoes_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << QStringLiteral("choose") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << QStringLiteral("choose") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << QStringLiteral("choose") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Return") << QStringLiteral("choose") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Return, editable") << QStringLiteral("type") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    }
    void returnOpensAComboBoxAsSpaceDoes()
    {
        QFETCH(QString, combo);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        Scene scene(kComboScene);
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        QQuickItem *box = scene.item(combo);
        QVERIFY(box);
        QObject *list = box->property("popup").value<QObject *>();
        QVERIFY(list);
        QSignalSpy accepted(box, SIGNAL(accepted()));
        box->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyPress(&scene.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(list->property("visible").toBool(), false);
        QTest::keyRelease(&scene.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (opens) {
            QTRY_VERIFY(list->property("opened").toBool());
        } else {
            // Nothing opens it later either.
            QCoreApplication::processEvents();
            QVERIFY(!list->property("visible").toBool());
        }
        QCOMPARE(accepted.count(), combo == QLatin1String("type") ? 1 : 0);
    }

    // A top card takes no focus, also once a screen reader put the focus on a card's action (its
    // SetFocus, as a reader's user does to reach it): a later card with an action that comes (after
    // the first has gone, or in its place) leaves the focus where the user is typing, and a typed
    // Space goes into the field, not to the card's action. Tab and Shift+Tab from a card's action
    // go back to the page: to the control after the one the focus came from, and to that one.
    void topCardsTakeNoFocus_data()
    {
        QTest::addColumn<QString>("how"); // how the focused card's turn ends
        QTest::newRow("the next card comes after it went") << "gone";
        QTest::newRow("the next card takes its place") << "replaced";
        QTest::newRow("Tab from its action") << "Tab";
        QTest::newRow("Shift+Tab from its action") << "Shift+Tab";
    }
    void topCardsTakeNoFocus()
    {
        QFETCH(QString, how);
        const ScreenReaderOn reader;
        FakeClock clock;
        vq::FlashNotificationManager manager(clock);
        Scene scene(kNoticeScene, {{QStringLiteral("manager"), QVariant::fromValue(&manager)}});
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        int bought = 0;
        int viewed = 0;
        // The action of the shown card titled `title`, or null.
        const auto actionOf = [&scene](const QString &title) -> QQuickItem * {
            // The cards hang in their layer's content item, in the window's overlay.
            QObject *layer = scene.object(QStringLiteral("top-notification-layer"));
            auto *cards = layer ? layer->property("contentItem").value<QQuickItem *>() : nullptr;
            const QList<QQuickItem *> shown = cards && layer->property("visible").toBool() ? cards->childItems() : QList<QQuickItem *>();
            for (QQuickItem *card : shown) {
                const QObject *model = card->objectName() == QLatin1String("top-notification-card") ? card->property("card").value<QObject *>() : nullptr;
                if (model && model->property("title").toString() == title) {
                    return findShownItem(card, QStringLiteral("top-notification-action"));
                }
            }
            return nullptr;
        };
        scene.item(QStringLiteral("question"))->forceActiveFocus(Qt::TabFocusReason);
        vq::TopNotification *low = manager.showTopSnackBar(10, QStringLiteral("剩余 19 砺点"), QStringLiteral("点数即将用完"),
                                                           {QStringLiteral("购买点数"), {}, [&bought] { ++bought; }, vq::NotificationTone::warning});
        QQuickItem *buy = nullptr;
        QTRY_VERIFY((buy = actionOf(QStringLiteral("点数即将用完"))));
        QCOMPARE(scene.focused(), QStringLiteral("question"));
        // The reader's user reaches the card's action.
        QVERIFY(actOn(buy, QAccessibleActionInterface::setFocusAction()));
        QTRY_VERIFY(buy->hasActiveFocus());

        if (how == QLatin1String("Tab") || how == QLatin1String("Shift+Tab")) {
            const bool back = how == QLatin1String("Shift+Tab");
            QTest::keyClick(&scene.view, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(scene.focused(), back ? QStringLiteral("question") : QStringLiteral("send"));
            QVERIFY(accessibleOf(scene.view.activeFocusItem())->state().focused);
            QCOMPARE(bought, 0);
            return;
        }
        if (how == QLatin1String("gone")) {
            low->dismiss();
            clock.advance(120ms);
            QTRY_VERIFY(!actionOf(QStringLiteral("点数即将用完")));
            QTRY_COMPARE(scene.focused(), QStringLiteral("question"));
        }
        manager.showTopSnackBar(3, QStringLiteral("你怎么看待代码评审？"), QStringLiteral("新问题 2"),
                                {QStringLiteral("查看"), {}, [&viewed] { ++viewed; }, vq::NotificationTone::info});
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = actionOf(QStringLiteral("新问题 2"))));
        // The card it replaced leaves.
        clock.advance(120ms);
        QTRY_VERIFY(!actionOf(QStringLiteral("点数即将用完")));
        QTRY_COMPARE(scene.focused(), QStringLiteral("question"));
        QTest::keyClick(&scene.view, Qt::Key_Space);
        for (const char letter : {'a', 'b', 'c'}) {
            QTest::keyClick(&scene.view, letter);
        }
        QCOMPARE(scene.item(QStringLiteral("question"))->property("text").toString(), QStringLiteral(" abc"));
        QCOMPARE(viewed, 0);
        QCOMPARE(bought, 0);
        QVERIFY(!view->hasActiveFocus());
    }

    // F6 is the keyboard's way to a card's action, which the card never takes by itself: from
    // wherever the focus is to the newest card's action, and from there back to where it came
    // from (each time to the control it came from then). The card stays while its action has the
    // focus, and leaves once the focus goes if its time has passed. Without a card F6 does nothing.
    void f6GoesToTheNewestCardsActionAndBack()
    {
        const ScreenReaderOn reader;
        FakeClock clock;
        vq::FlashNotificationManager manager(clock);
        Scene scene(kNoticeScene, {{QStringLiteral("manager"), QVariant::fromValue(&manager)}});
        QVERIFY(scene.root);
        QVERIFY(QTest::qWaitForWindowActive(&scene.view));
        QObject *layer = scene.object(QStringLiteral("top-notification-layer"));
        const auto focusedAction = [&scene]() -> QString {
            QQuickItem *at = scene.view.activeFocusItem();
            return at && at->objectName() == QLatin1String("top-notification-action") ? at->property("text").toString() : QString();
        };
        scene.item(QStringLiteral("question"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QCOMPARE(scene.focused(), QStringLiteral("question"));

        int bought = 0;
        int viewed = 0;
        manager.showTopSnackBar(10, QStringLiteral("剩余 19 砺点"), QStringLiteral("点数即将用完"),
                                {QStringLiteral("购买点数"), {}, [&bought] { ++bought; }, vq::NotificationTone::warning});
        QTRY_VERIFY(layer->property("visible").toBool());
        QCOMPARE(scene.focused(), QStringLiteral("question"));
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QTRY_COMPARE(focusedAction(), QStringLiteral("购买点数"));
        QVERIFY(accessibleOf(scene.view.activeFocusItem())->state().focused);
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QCOMPARE(scene.focused(), QStringLiteral("question"));

        // From another control, back to that one; a reader on the action keeps the card.
        scene.item(QStringLiteral("send"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QTRY_COMPARE(focusedAction(), QStringLiteral("购买点数"));
        clock.advance(20s);
        QCOMPARE(focusedAction(), QStringLiteral("购买点数"));
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QCOMPARE(scene.focused(), QStringLiteral("send"));
        clock.advance(120ms);
        QTRY_VERIFY(!layer->property("visible").toBool());
        QCOMPARE(bought, 0);

        // The newest card's action; Return on it acts.
        manager.showTopSnackBar(10, QStringLiteral("剩余 9 砺点"), QStringLiteral("点数即将用完"),
                                {QStringLiteral("购买点数"), {}, [&bought] { ++bought; }, vq::NotificationTone::warning});
        manager.showTopSnackBar(3, QStringLiteral("你怎么看待代码评审？"), QStringLiteral("新问题 2"),
                                {QStringLiteral("查看"), {}, [&viewed] { ++viewed; }, vq::NotificationTone::info});
        QTRY_VERIFY(layer->property("visible").toBool());
        QTest::keyClick(&scene.view, Qt::Key_F6);
        QTRY_COMPARE(focusedAction(), QStringLiteral("查看"));
        QTest::keyClick(&scene.view, Qt::Key_Return);
        QCOMPARE(viewed, 1);
        QCOMPARE(bought, 0);
    }
};

VQ_TEST_MAIN(TestModalFocus)
#include "tst_modal_focus.moc"
