// The knowledge-base entry views on screen over the fake cloud: the paged list with its footer and
// retry, deletion from a row's menu, the entry dialog (620 wide at most) and the entry page with
// its edit mode and unsaved-changes question. Any QML warning fails the test.

#include "knowledge_base_rig.h"
#include "knowledge_base_window.h"
#include "suite_main.h"

#include "knowledge_base/view_models/knowledge_base_entries.h"
#include "knowledge_base_qml.h"

#include "await_task.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kScreenPairs = QStringLiteral("/api/interview/qa_pairs");

struct EntryWindow {
    explicit EntryWindow(int pairs, QSize size = QSize(1280, 720))
    {
        rig.seedPairs(pairs);
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.resize(size);
        view.show();
        vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
    }
    ~EntryWindow() { navigator.clear(); }
    KnowledgeBaseViewServices services() { return {navigator, rig.clock(), &rig.notifications, [] { return true; }}; }
    void showList()
    {
        list = std::make_unique<KnowledgeBaseEntryList>(*vm, services());
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBaseEntryListView)), QStringLiteral("list"));
        page->setInitialProperty(QStringLiteral("list"), QVariant::fromValue<QObject *>(list.get()));
        navigator.pushPage(std::move(page), false);
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    void tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        QVERIFY2(item, qPrintable(name));
        tapItem(view, item);
    }
    [[nodiscard]] int pageReads(int page) const
    {
        int count = 0;
        for (const RecordedRequest &request : rig.purchase.api.cloud.requestsTo("GET", kScreenPairs)) {
            count += request.queryValue(QStringLiteral("page")).toInt() == page ? 1 : 0;
        }
        return count;
    }

    KnowledgeBaseRig rig;
    QQuickView view;
    ShowingNavigator navigator{view};
    std::unique_ptr<KnowledgeBaseViewModel> vm;
    std::unique_ptr<KnowledgeBaseEntryList> list;
};

} // namespace

class TestKnowledgeBaseScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The footer asks for the next page when it shows; a failed page keeps the rows and shows
    // "重试", which asks for the same page again.
    void footerRetry()
    {

        EntryWindow w(25);
        w.rig.cloud().script("GET", kScreenPairs, reply::status(503));
        w.showList();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-1")));
        auto *rows = w.shown(QStringLiteral("knowledge-base-list-rows"));
        QVERIFY(rows);
        QCOMPARE(w.pageReads(2), 0);
        rows->setProperty("contentY", rows->property("contentHeight").toReal() - rows->height());
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-list-retry")));
        QCOMPARE(w.pageReads(2), 1);
        QCOMPARE(w.vm->pairs().size(), 10);
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-list-retry"))->property("label").toString(), QStringLiteral("重试"));
        // Scrolled to the end, the button may lie below the window's edge: pressed as a screen reader does.
        QMetaObject::invokeMethod(w.shown(QStringLiteral("knowledge-base-list-retry")), "clicked");
        QTRY_COMPARE(w.vm->pairs().size(), 20);
        QCOMPARE(w.pageReads(2), 2);
    }

    // The list's states: "加载失败" with "重试" after a failed load, "还没有知识条目" when empty.
    void listStates()
    {
        EntryWindow w(0);
        w.showList();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-list-empty")));
        w.rig.cloud().script("GET", kScreenPairs, reply::status(500));
        w.list->retryLoad();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-list-error")));
        w.rig.seedPairs(2);
        w.list->retryLoad();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-2")));
    }

    // "删除" from a row's menu asks first; a failed deletion toasts and keeps the question open.
    void deleteFromTheMenu()
    {
        EntryWindow w(3);
        w.showList();
        // Laid out: the third row below the first two.
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-3")) && w.shown(QStringLiteral("knowledge-base-item-3"))->mapToScene({}).y() > 100);
        QQuickItem *row = w.shown(QStringLiteral("knowledge-base-item-1"));
        tapItem(w.view, shownUnder(row, QStringLiteral("knowledge-base-item-menu")));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-delete")));
        w.tap(QStringLiteral("knowledge-base-item-delete"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-delete-confirm")));
        w.rig.cloud().script("DELETE", kScreenPairs, reply::status(500));
        w.tap(QStringLiteral("knowledge-base-delete-confirm"));
        QTRY_COMPARE(w.rig.notifications.errorToasts, QStringList{"出错了，请稍后再试。"});
        QVERIFY(w.shown(QStringLiteral("knowledge-base-delete-confirm")));
        w.tap(QStringLiteral("knowledge-base-delete-confirm"));
        QTRY_VERIFY(!w.shown(QStringLiteral("knowledge-base-delete-confirm")));
        QTRY_COMPARE(w.vm->total(), 2);
        QTRY_COMPARE(w.list->model()->rowCount(), 2);
        QCOMPARE(w.rig.cloud().requestsTo("DELETE", kScreenPairs).constLast().json().toObject(), (QJsonObject{{"ids", QJsonArray{"1"}}}));
        QTRY_VERIFY(!w.shown(QStringLiteral("knowledge-base-item-1")));
    }

    // A row's "更多" menu opens under its button, in a narrow and in a wide window, whole inside the
    // window and clear of its right edge (the button sits at that edge), drawn in the theme: a white
    // card with the light border, "删除" in the ink of the theme's sans at 14 px.
    void rowMenuOpensInsideTheWindowInTheTheme_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(390, 844);
        QTest::newRow("wide") << QSize(1280, 720);
    }
    void rowMenuOpensInsideTheWindowInTheTheme()
    {
        QFETCH(QSize, size);
        EntryWindow w(3, size);
        w.showList();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-3")) && w.shown(QStringLiteral("knowledge-base-item-3"))->mapToScene({}).y() > 100);
        QQuickItem *button = shownUnder(w.shown(QStringLiteral("knowledge-base-item-1")), QStringLiteral("knowledge-base-item-menu"));
        QVERIFY(button);
        const QRectF anchor = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(anchor.right() > size.width() - 40, "the button is not at the window's right edge");
        tapItem(w.view, button);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = w.shown(QStringLiteral("knowledge-base-item-delete"))));
        QObject *menu = entry->property("menu").value<QObject *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *card = menu->property("background").value<QQuickItem *>();
        QVERIFY(card);
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QString where = QStringLiteral("menu at (%1, %2) %3 × %4 in %5 × %6")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(size.width()).arg(size.height());
        QVERIFY2(QRectF(0, 0, size.width(), size.height()).contains(box), qPrintable(where));
        QVERIFY2(box.right() <= size.width() - 8, qPrintable(where));
        QVERIFY2(qAbs(box.top() - anchor.bottom()) < 1, qPrintable(where));

        QCOMPARE(card->property("color").value<QColor>(), QColor(QStringLiteral("#FFFFFF")));
        QCOMPARE(card->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(QStringLiteral("#ECE7E1")));
        auto *label = entry->property("contentItem").value<QQuickItem *>();
        QVERIFY(label && label->inherits("QQuickText"));
        QCOMPARE(label->property("text").toString(), QStringLiteral("删除"));
        QCOMPARE(label->property("color").value<QColor>(), QColor(QStringLiteral("#17120E")));
        const auto font = label->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(font.pixelSize(), 14);
    }

    // A row opens its entry page; an answer changed and saved there shows in the row once the page
    // has closed.
    void editedRowShowsItsNewText()
    {
        EntryWindow w(3, QSize(390, 844));
        w.showList();
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-1")));
        const auto rowTexts = [&w] {
            QStringList out;
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->isVisible() && item->inherits("QQuickText")) {
                    out.append(item->property("text").toString());
                }
                for (QQuickItem *child : item->childItems()) {
                    collect(child);
                }
            };
            if (QQuickItem *row = w.shown(QStringLiteral("knowledge-base-item-1"))) {
                collect(row);
            }
            return out;
        };
        QCOMPARE(rowTexts(), (QStringList{"问题 1", "答案 1"}));
        // Laid out: the third row below the first two.
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-3")) && w.shown(QStringLiteral("knowledge-base-item-3"))->mapToScene({}).y() > 100);
        w.tap(QStringLiteral("knowledge-base-item-1"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-edit")));
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-item-question"))->property("text").toString(), QStringLiteral("问题 1"));
        w.tap(QStringLiteral("knowledge-base-item-edit"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-answer-field")));
        shownUnder(w.shown(QStringLiteral("knowledge-base-item-answer-field")), QStringLiteral("field-input"))
            ->setProperty("text", QStringLiteral("答案 1，补充一句"));
        w.tap(QStringLiteral("knowledge-base-item-save"));
        QTRY_COMPARE(w.navigator.depth(), 1);
        QTRY_COMPARE(rowTexts(), (QStringList{"问题 1", "答案 1，补充一句"}));
        QCOMPARE(w.pageReads(1), 2);
    }

    // The dialog: at most 620 wide, the texts sent trimmed, closed with true.
    void entryDialog()
    {
        EntryWindow w(1);
        auto result = launch(showKnowledgeBaseItemDialog(w.services(), *w.vm, QStringLiteral(" 推荐系统 冷启动 "), std::nullopt));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-dialog-page")));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-save")));
        QQuickItem *frame = w.shown(QStringLiteral("dialog-footer"));
        QVERIFY(frame && frame->width() <= 620);
        QQuickItem *question = shownUnder(w.shown(QStringLiteral("knowledge-base-item-question-field")), QStringLiteral("field-input"));
        QCOMPARE(question->property("text").toString(), QStringLiteral(" 推荐系统 冷启动 "));
        w.tap(QStringLiteral("knowledge-base-item-save"));
        QTRY_COMPARE(w.rig.notifications.errorToasts, QStringList{"请填写匹配关键词和参考答案"});
        shownUnder(w.shown(QStringLiteral("knowledge-base-item-answer-field")), QStringLiteral("field-input"))
            ->setProperty("text", QStringLiteral("先用热门内容兜底。"));
        w.tap(QStringLiteral("knowledge-base-item-save"));
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, std::optional<bool>(true));
        // Still open when its save ended: the dialog's opener reads the knowledge base, not the save.
        QVERIFY(!w.vm->isRefreshingSnapshot());
        QCOMPARE(w.rig.kb().pairs(w.rig.purchase.userId).constLast().q, QStringLiteral("推荐系统 冷启动"));
        QCOMPARE(w.navigator.depth(), 0);
    }

    // A new entry's save that hangs: the dialog's close control still closes it (with no result),
    // and what comes afterwards is told: a 500 with the error toast; a success with "更新成功", and
    // the knowledge base is read again then, so that the new entry counts (its opener read it as
    // the dialog closed, before the entry was there).
    void entryDialogClosedWhileSavingTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("refused") << false;
        QTest::newRow("saved") << true;
    }
    void entryDialogClosedWhileSavingTellsTheOutcome()
    {
        QFETCH(bool, saved);
        EntryWindow w(1);
        QCOMPARE(w.vm->total(), 1);
        if (!saved) {
            w.rig.cloud().script("POST", kScreenPairs, reply::status(500, "{}"));
        }
        w.rig.cloud().holdWhere([](const RecordedRequest &request) { return request.method == "POST" && request.path == kScreenPairs; });
        auto result = launch(showKnowledgeBaseItemDialog(w.services(), *w.vm, QStringLiteral("推荐系统 冷启动"), std::nullopt));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-save")));
        shownUnder(w.shown(QStringLiteral("knowledge-base-item-answer-field")), QStringLiteral("field-input"))
            ->setProperty("text", QStringLiteral("先用热门内容兜底。"));
        w.tap(QStringLiteral("knowledge-base-item-save"));
        QTRY_COMPARE(w.rig.cloud().held().size(), 1);
        w.rig.cloud().holdWhere({});
        QTRY_VERIFY(w.shown(QStringLiteral("dialog-close")));
        w.tap(QStringLiteral("dialog-close"));
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, std::optional<bool>());
        QVERIFY(w.rig.notifications.errorToasts.isEmpty());
        const int firstPageReads = w.pageReads(1);
        QCOMPARE(w.rig.cloud().releaseHeld(), 1);
        if (saved) {
            QTRY_COMPARE(w.rig.notifications.infoToasts, QStringList{"更新成功"});
            QTRY_COMPARE(w.vm->total(), 2);
            QCOMPARE(w.vm->pairCount(), 2);
            QCOMPARE(w.pageReads(1), firstPageReads + 1);
        } else {
            QTRY_COMPARE(w.rig.notifications.errorToasts, QStringList{"出错了，请稍后再试。"});
            QVERIFY(!w.vm->isRefreshingSnapshot());
            QCOMPARE(w.pageReads(1), firstPageReads);
            QCOMPARE(w.vm->total(), 1);
        }
    }

    // The system's back (Escape here) leaves the page in display mode; in edit mode it is refused,
    // with or without changes, and the app bar's back control still decides.
    void entryPageSystemBack()
    {
        EntryWindow w(2, QSize(390, 844));
        auto closed = launch(openKnowledgeBaseItemScreen(w.services(), *w.vm, w.vm->pairs().first()));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-edit")));
        w.tap(QStringLiteral("knowledge-base-item-edit"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-answer-field")));
        QTest::keyClick(&w.view, Qt::Key_Escape);
        QVERIFY(!closed->done);
        QVERIFY(w.shown(QStringLiteral("knowledge-base-item-answer-field")));
        shownUnder(w.shown(QStringLiteral("knowledge-base-item-answer-field")), QStringLiteral("field-input"))
            ->setProperty("text", QStringLiteral("答案 1，补充一句"));
        QTest::keyClick(&w.view, Qt::Key_Escape);
        QVERIFY(!w.shown(QStringLiteral("knowledge-base-unsaved-discard")));
        QVERIFY(!closed->done);
        QCOMPARE(w.navigator.depth(), 1);
        w.tap(QStringLiteral("app-bar-back"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-unsaved-discard")));
        w.tap(QStringLiteral("knowledge-base-unsaved-discard"));
        QTRY_VERIFY(closed->done);

        auto shown = launch(openKnowledgeBaseItemScreen(w.services(), *w.vm, w.vm->pairs().first()));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-edit")));
        QTest::keyClick(&w.view, Qt::Key_Escape);
        QTRY_VERIFY(shown->done);
    }

    // The page: display mode, the pencil, back with a change asks "保存修改"; "不保存" closes.
    void entryPage()
    {
        EntryWindow w(2, QSize(390, 844));
        auto closed = launch(openKnowledgeBaseItemScreen(w.services(), *w.vm, w.vm->pairs().first()));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-screen")));
        QCOMPARE(w.navigator.screens, QStringList{"knowledge_base_item"});
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-item-question"))->property("text").toString(), QStringLiteral("问题 1"));
        w.tap(QStringLiteral("knowledge-base-item-edit"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-item-answer-field")));
        shownUnder(w.shown(QStringLiteral("knowledge-base-item-answer-field")), QStringLiteral("field-input"))
            ->setProperty("text", QStringLiteral("答案 1，补充一句"));
        w.tap(QStringLiteral("app-bar-back"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-unsaved-discard")));
        w.tap(QStringLiteral("knowledge-base-unsaved-discard"));
        QTRY_VERIFY(closed->done);
        QCOMPARE(w.rig.kb().pairs(w.rig.purchase.userId).constFirst().a, QStringLiteral("答案 1"));
    }
};

VQ_TEST_MAIN(TestKnowledgeBaseScreens)
#include "tst_knowledge_base_screens.moc"
