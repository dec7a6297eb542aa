// The knowledge-base pages on screen over the fake cloud: the main screen's header by capacity
// state and back, the capacity purchase (stepper, cost, capacity after, "点数不足" and the paywall,
// one order per double tap), the review loop through the purchase and back with the edits kept,
// and the materials card in its states. Any QML warning fails the test.

#include "knowledge_base_rig.h"
#include "knowledge_base_window.h"
#include "suite_main.h"

#include "knowledge_base/view_models/knowledge_base_screens.h"
#include "knowledge_base_qml.h"

#include "purchase/view_models/paywall_presenter.h"

#include "await_task.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kPagesLimit = QStringLiteral("/api/interview/qa_pairs/limit");
const QString kOrder = QStringLiteral("/api/order/subscribe");
const QString kPagesAttempts = QStringLiteral("/api/interview/qa_pairs/import_save_attempts");

// Records where it was opened from and answers "nothing bought".
class RecordingPaywall final : public PaywallPresenter
{
public:
    QCoro::Task<bool> showPaywall(Navigator &, QString source) override
    {
        sources.append(source);
        co_return false;
    }
    QStringList sources;
};

QJsonObject succeededBatch(int candidates)
{
    QJsonArray pairs;
    for (int i = 1; i <= candidates; ++i) {
        pairs.append(QJsonObject{{"q", QStringLiteral("问题 %1").arg(i)}, {"a", QStringLiteral("答案 %1").arg(i)}, {"evidence", QStringLiteral("Q: 问题 %1").arg(i)}});
    }
    return {{"batch_id", 7},
            {"status", "succeeded"},
            {"pairs", pairs},
            {"extracted_count", candidates},
            {"document_quality", "good"},
            {"source", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", "面经.md"}}}}}},
            {"created_at", qint64(1765000000000)}};
}

struct PageWindow {
    explicit PageWindow(QSize size = QSize(1280, 720))
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.resize(size);
        view.show();
        // Without a root object the content item keeps no size of its own: the pages fill it.
        view.contentItem()->setSize(QSizeF(size));
    }
    // The pages and cards go before the view models they show.
    ~PageWindow()
    {
        navigator.clear();
        cards.clear();
    }
    KnowledgeBaseScreenServices services() { return {navigator, rig.clock(), &rig.notifications, nullptr, &paywall, [] { return true; }}; }
    std::unique_ptr<KnowledgeImportViewModel> imports()
    {
        return std::make_unique<KnowledgeImportViewModel>(rig.interview, rig.purchase.api.preferences, rig.clock());
    }
    // The main screen with new view models, as its route builds it.
    KnowledgeBaseMainScreenState *showMain()
    {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBaseMainScreen)), QStringLiteral("/knowledge-base"));
        auto *state = new KnowledgeBaseMainScreenState(rig.viewModel(), imports(), services());
        page->setInitialProperty(QStringLiteral("screenState"), state);
        navigator.pushPage(std::move(page), false);
        return state;
    }
    KnowledgeBasePurchaseState *showPurchase(KnowledgeBaseViewModel &vm)
    {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBasePurchaseScreen)),
                                                QStringLiteral("/knowledge-base/purchase"));
        auto *state = new KnowledgeBasePurchaseState(vm, services());
        QObject::connect(page.get(), &RoutePage::finished, state, &KnowledgeBasePurchaseState::markClosed);
        page->setInitialProperty(QStringLiteral("purchase"), state);
        navigator.pushPage(std::move(page), false);
        return state;
    }
    // The materials card alone, as the materials page places it; its signals are recorded.
    QQuickItem *showCard(KnowledgeBaseViewModel &vm, KnowledgeImportViewModel &importVm, bool wide)
    {
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Velmotin.KnowledgeBase\n"
                          "MaterialsKnowledgeBaseCard { property var added: []; property int opened: -1; property int allOpened: 0\n"
                          "  onAddRequested: (q) => added.push(q); onItemOpened: (row) => opened = row; onAllOpened: allOpened++ }",
                          QUrl(QStringLiteral("qrc:/test/Card.qml")));
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&vm)},
             {QStringLiteral("importViewModel"), QVariant::fromValue<QObject *>(&importVm)},
             {QStringLiteral("wide"), wide}},
            view.rootContext());
        auto *card = qobject_cast<QQuickItem *>(object);
        if (!card) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        card->setParentItem(view.contentItem());
        card->setWidth(wide ? 1000 : 360);
        cards.emplace_back(card);
        return card;
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // The texts shown under an item, in item order.
    [[nodiscard]] QStringList texts(const QString &name) const
    {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible()) {
                return;
            }
            if (item->inherits("QQuickText")) {
                out.append(item->property("text").toString());
            }
            for (QQuickItem *child : item->childItems()) {
                walk(child);
            }
        };
        if (QQuickItem *root = shown(name)) {
            walk(root);
        }
        return out;
    }
    [[nodiscard]] bool active(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item && item->isEnabled();
    }
    void tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        QVERIFY2(item, qPrintable(name));
        tapItem(view, item);
    }

    KnowledgeBaseRig rig;
    RecordingPaywall paywall;
    QQuickView view;
    ShowingNavigator navigator{view};
    std::vector<std::unique_ptr<QQuickItem>> cards;
    // An opener's view model (the purchase borrows it), loaded.
    std::unique_ptr<KnowledgeBaseViewModel> opener;
    std::unique_ptr<KnowledgeImportViewModel> cardImports;
    KnowledgeBaseViewModel &loadedOpener()
    {
        opener = rig.viewModel();
        (void)KnowledgeBaseRig::loaded(*opener);
        return *opener;
    }
};

} // namespace

class TestKnowledgeBasePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    void mainHeader_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("manualAdd");
        QTest::newRow("50 of 50") << 50 << 50 << QStringLiteral("知识库满了。扩容 250 点 / 50 条，一年有效。") << false;
        QTest::newRow("40 of 50") << 40 << 50 << QStringLiteral("还能加 10 条。扩容 250 点 / 50 条，一年有效。") << true;
        QTest::newRow("limit 0") << 0 << 0 << QStringLiteral("知识库满了。扩容 250 点 / 50 条，一年有效。") << false;
        QTest::newRow("10 of 50") << 10 << 50 << QString() << true;
    }
    // The notice by capacity state; manual add only with room, import always; the count beside
    // "全部问答" once known and above 0.
    void mainHeader()
    {
        QFETCH(int, entries);
        QFETCH(int, capacity);
        QFETCH(QString, notice);
        QFETCH(bool, manualAdd);
        PageWindow w;
        w.rig.seedPairs(entries);
        w.rig.kb().setCapacity(capacity, w.rig.purchase.userId);
        KnowledgeBaseMainScreenState *state = w.showMain();
        QVERIFY(KnowledgeBaseRig::loaded(*state->viewModel()));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-usage")));
        QCOMPARE(w.text(QStringLiteral("knowledge-base-usage")), QStringLiteral("已用 %1 / %2 条").arg(entries).arg(capacity));
        if (notice.isEmpty()) {
            QVERIFY(!w.shown(QStringLiteral("knowledge-base-capacity-notice")));
        } else {
            QCOMPARE(w.text(QStringLiteral("knowledge-base-capacity-notice-text")), notice);
        }
        QCOMPARE(w.active(QStringLiteral("knowledge-base-manual-add")), manualAdd);
        QVERIFY(w.active(QStringLiteral("knowledge-base-primary-import")));
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-primary-import"))->property("label").toString(), QStringLiteral("导入文件"));
        QQuickItem *heading = w.shown(QStringLiteral("knowledge-base-list-heading"));
        QCOMPARE(heading->property("countText").toString(), entries > 0 ? QStringLiteral("共 %1 条").arg(entries) : QString());
    }

    void beforeTheSnapshot_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("status");
        QTest::newRow("reading") << false << QStringLiteral("正在读取容量");
        QTest::newRow("read failed") << true << QStringLiteral("容量读取失败");
    }
    // Before the snapshot: "正在读取容量", or "容量读取失败" with "重试" once the read has failed;
    // manual add off, "扩容" offered (it opens the purchase with this page's view model, and the
    // capacity is read again afterwards).
    void beforeTheSnapshot()
    {
        QFETCH(bool, fails);
        QFETCH(QString, status);
        PageWindow w(QSize(390, 844));
        w.rig.cloud().script("GET", kPagesLimit, fails ? reply::status(500) : reply::hang());
        KnowledgeBaseMainScreenState *state = w.showMain();
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-base-capacity-status")), status);
        QCOMPARE(bool(w.shown(QStringLiteral("knowledge-base-capacity-retry"))), fails);
        if (fails) {
            QCOMPARE(w.shown(QStringLiteral("knowledge-base-capacity-retry"))->property("label").toString(), QStringLiteral("重试"));
        }
        QVERIFY(!w.active(QStringLiteral("knowledge-base-manual-add")));
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-list-heading"))->property("countText").toString(), QString());
        QTRY_COMPARE(w.rig.requestsTo("GET", kPagesLimit), 1);
        w.tap(QStringLiteral("knowledge-base-expand"));
        QTRY_COMPARE(w.navigator.pushedFor.size(), 1);
        QCOMPARE(w.navigator.pushedFor.constFirst().first, QStringLiteral("/knowledge-base/purchase"));
        QCOMPARE(w.navigator.pushedFor.constFirst().second.value<QObject *>(), state->viewModel());
        QTRY_COMPARE(w.rig.requestsTo("GET", kPagesLimit), 2);
    }

    // Back with nothing to pop goes to the materials page; with a page beneath it pops.
    void back()
    {
        PageWindow w;
        KnowledgeBaseMainScreenState alone(w.rig.viewModel(), w.imports(), w.services());
        alone.back();
        QCOMPARE(w.navigator.wentTo, QStringList{"/resumes"});
        w.showMain();
        QCOMPARE(w.navigator.depth(), 1);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-back")));
        w.tap(QStringLiteral("knowledge-base-back"));
        QTRY_COMPARE(w.navigator.depth(), 0);
        QCOMPARE(w.navigator.wentTo.size(), 1);
    }

    // The stepper (1 to 100), the cost with thousands separated, the capacity after; the compact
    // button's label follows the quantity.
    void purchaseFigures()
    {
        PageWindow w(QSize(390, 844));
        w.rig.kb().setCapacity(200, w.rig.purchase.userId);
        KnowledgeBaseViewModel *vm = &w.loadedOpener();
        w.showPurchase(*vm);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-purchase-card")));
        QVERIFY(w.texts(QStringLiteral("knowledge-base-purchase-card")).contains(QStringLiteral("每包 50 条 · 250 砺点")));
        QCOMPARE(w.text(QStringLiteral("knowledge-base-purchase-cost-value")), QStringLiteral("250 砺点"));
        QCOMPARE(w.texts(QStringLiteral("knowledge-base-purchase-notes")),
                 (QStringList{"购买须知", "•", "购买后立即生效，每包增加 50 条容量上限", "•", "知识库容量有效期一年", "•",
                              "一次最多可购买 100 包", "•", "砺点不足时无法购买，请先充值"}));
        QVERIFY(!w.active(QStringLiteral("knowledge-base-purchase-decrease")));
        w.tap(QStringLiteral("knowledge-base-purchase-increase"));
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-base-purchase-quantity")), QStringLiteral("2"));
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-purchase-buy"))->property("label").toString(), QStringLiteral("购买 · 500 砺点"));
        w.tap(QStringLiteral("knowledge-base-purchase-increase"));
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-base-purchase-after-value")), QStringLiteral("350 条"));
        for (int i = 0; i < 120; ++i) {
            vm->increasePurchaseQuantity();
        }
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-base-purchase-cost-value")), QStringLiteral("25,000 砺点"));
        QVERIFY(!w.active(QStringLiteral("knowledge-base-purchase-increase")));
        QVERIFY(w.active(QStringLiteral("knowledge-base-purchase-decrease")));
    }

    // Wide: the title over the intro line; the button reads "购买".
    void wideBuyLabel()
    {
        PageWindow w;
        KnowledgeBaseViewModel *vm = &w.loadedOpener();
        w.showPurchase(*vm);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-purchase-back")));
        QCOMPARE(w.shown(QStringLiteral("knowledge-base-purchase-buy"))->property("label").toString(), QStringLiteral("购买"));
        const QStringList texts = w.texts(QStringLiteral("knowledge-base-purchase-screen"));
        QVERIFY(texts.contains(QStringLiteral("扩容知识库")));
        QVERIFY(texts.contains(QStringLiteral("每包增加 50 条容量，使用砺点购买，购买后立即生效")));
    }

    // A balance of 100: "点数不足" names 250 and 100; "取消" leaves the page as it was; "购买点数"
    // opens the paywall for "knowledge_base_capacity" and the balance is read again, though
    // nothing was bought. No order leaves.
    void notEnoughPoints()
    {
        PageWindow w;
        w.rig.setPoints(100);
        KnowledgeBaseViewModel *vm = &w.loadedOpener();
        w.showPurchase(*vm);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-purchase-buy")));
        w.tap(QStringLiteral("knowledge-base-purchase-buy"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-insufficient-points-message")));
        QCOMPARE(w.text(QStringLiteral("knowledge-base-insufficient-points-message")), QStringLiteral("扩容需要 250 点，现在有 100 点。"));
        w.tap(QStringLiteral("knowledge-base-insufficient-points-cancel"));
        QTRY_VERIFY(!w.shown(QStringLiteral("knowledge-base-insufficient-points-message")));
        QVERIFY(w.paywall.sources.isEmpty());
        w.tap(QStringLiteral("knowledge-base-purchase-buy"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-insufficient-points-buy")));
        const int reads = w.rig.requestsTo("GET", kPagesLimit);
        w.tap(QStringLiteral("knowledge-base-insufficient-points-buy"));
        QTRY_COMPARE(w.paywall.sources, QStringList{"knowledge_base_capacity"});
        QTRY_COMPARE(w.rig.requestsTo("GET", kPagesLimit), reads + 1);
        QCOMPARE(w.rig.requestsTo("POST", kOrder), 0);
        QCOMPARE(w.navigator.depth(), 1);
    }

    // Enough points: a double tap orders once; success closes the page with "购买成功！感谢您的支持".
    void purchaseOnce()
    {
        PageWindow w;
        w.rig.setPoints(1000);
        KnowledgeBaseViewModel *vm = &w.loadedOpener();
        w.showPurchase(*vm);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-base-purchase-buy")));
        w.tap(QStringLiteral("knowledge-base-purchase-buy"));
        w.tap(QStringLiteral("knowledge-base-purchase-buy"));
        QTRY_COMPARE(w.rig.notifications.infoToasts, QStringList{"购买成功！感谢您的支持"});
        QCOMPARE(w.rig.requestsTo("POST", kOrder), 1);
        QCOMPARE(w.navigator.depth(), 0);
    }

    // The review loop as a dialog: 8 candidates with 5 left; one unticked and one answer edited;
    // the service refuses for capacity, so the purchase opens with this page's view model; the
    // review comes back with the edits; "取消" asks "保存修改" and "不保存" ends the loop.
    void reviewLoop()
    {
        PageWindow w;
        w.rig.kb().setCapacity(5, w.rig.purchase.userId);
        w.rig.kb().putBatch(7, succeededBatch(8), w.rig.purchase.userId);
        KnowledgeBaseMainScreenState *state = w.showMain();
        QVERIFY(KnowledgeBaseRig::loaded(*state->viewModel()));
        state->openImportBatch(7, true);
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-import-review-toggle")));
        QCOMPARE(w.text(QStringLiteral("knowledge-import-review-toggle")), QStringLiteral("清除选择"));
        QCOMPARE(w.shown(QStringLiteral("knowledge-import-review-selected"))->property("label").toString(), QStringLiteral("已选择 5 / 5"));
        // The header names the batch's document.
        QCOMPARE(w.text(QStringLiteral("knowledge-import-review-source")), QStringLiteral("面经.md"));
        const auto label = [&w](const char *name) { return w.shown(QString::fromLatin1(name))->property("label").toString(); };
        QCOMPARE(label("knowledge-import-review-extracted"), QStringLiteral("已提取 8 条候选"));
        QCOMPARE(label("knowledge-import-review-quality"), QStringLiteral("文档质量 · 清晰"));
        QCOMPARE(label("knowledge-import-review-save"), QStringLiteral("保存选中条目 (5)"));
        // Held by a guard: once its page has gone, the reopened review may be made at its address.
        const QPointer<KnowledgeImportReview> review = w.navigator.top()->property("review").value<KnowledgeImportReview *>();
        QVERIFY(review);
        review->setSelected(4, false);
        // Fewer than the room left, of more candidates than that: the toggle offers the room.
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-import-review-toggle")), QStringLiteral("按剩余容量选择（最多 5 项）"));
        QCOMPARE(label("knowledge-import-review-save"), QStringLiteral("保存选中条目 (4)"));
        review->setAnswer(0, QStringLiteral("我的说法"));
        w.rig.kb().setCapacity(2, w.rig.purchase.userId);
        w.tap(QStringLiteral("knowledge-import-review-save"));
        const auto settled = [&w] {
            w.rig.clock().advance(3s);
            return !w.navigator.pushedFor.isEmpty();
        };
        QTRY_VERIFY(settled());
        QCOMPARE(w.navigator.pushedFor.constFirst().first, QStringLiteral("/knowledge-base/purchase"));
        QCOMPARE(w.navigator.pushedFor.constFirst().second.value<QObject *>(), state->viewModel());
        // Reopened with what the user had done (and the smaller capacity now read).
        QTRY_VERIFY(w.navigator.top() && w.navigator.top()->property("review").value<KnowledgeImportReview *>()
                    && w.navigator.top()->property("review").value<KnowledgeImportReview *>() != review.data());
        KnowledgeImportReview *again = w.navigator.top()->property("review").value<KnowledgeImportReview *>();
        QCOMPARE(again->drafts().at(0).answer, QStringLiteral("我的说法"));
        QCOMPARE(again->drafts().at(4).selected, false);
        QCOMPARE(again->remaining(), 2);
        // The knowledge base was read again on the way back, with nothing to tell.
        QCOMPARE(w.rig.notifications.errorToasts, QStringList());
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-import-review-capacity")));
        w.tap(QStringLiteral("knowledge-import-review-cancel"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-import-discard-confirm")));
        w.tap(QStringLiteral("knowledge-import-discard-confirm"));
        QTRY_COMPARE(w.navigator.depth(), 1);
        QCOMPARE(w.rig.requestsTo("POST", kPagesAttempts), 1);
    }

    // Saved from the page form: "候选知识已保存", the batch leaves the recent list and the count
    // is read again.
    void reviewSavedOnThePage()
    {
        PageWindow w(QSize(390, 844));
        w.rig.kb().setCapacity(50, w.rig.purchase.userId);
        w.rig.kb().putBatch(7, succeededBatch(3), w.rig.purchase.userId);
        KnowledgeBaseMainScreenState *state = w.showMain();
        QVERIFY(KnowledgeBaseRig::loaded(*state->viewModel()));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-import-batch-7")));
        w.tap(QStringLiteral("knowledge-import-batch-7"));
        QTRY_VERIFY(w.shown(QStringLiteral("knowledge-import-review-screen")));
        QTRY_COMPARE(w.text(QStringLiteral("knowledge-import-review-source")), QStringLiteral("面经.md"));
        w.tap(QStringLiteral("knowledge-import-review-save"));
        const auto saved = [&w] {
            w.rig.clock().advance(3s);
            return !w.rig.notifications.infoToasts.isEmpty();
        };
        QTRY_VERIFY(saved());
        QCOMPARE(w.rig.notifications.infoToasts, QStringList{"候选知识已保存"});
        QTRY_COMPARE(state->viewModel()->total(), 3);
        QVERIFY(state->importViewModel()->dismissedBatchIds().contains(7));
        QTRY_VERIFY(!w.shown(QStringLiteral("knowledge-import-batch-7")));
    }

    // A batch that is not ready to review opens nothing.
    void nothingToReview()
    {
        PageWindow w;
        QJsonObject failed = succeededBatch(0);
        w.rig.kb().putBatch(7, failed, w.rig.purchase.userId);
        KnowledgeBaseMainScreenState *state = w.showMain();
        QVERIFY(KnowledgeBaseRig::loaded(*state->viewModel()));
        state->openImportBatch(7, true);
        QTRY_COMPARE(w.rig.notifications.errorToasts, QStringList{"没有可保存的候选知识"});
        QCOMPARE(w.navigator.depth(), 1);
    }

    // The card while reading, after a failed read (with "重试" reading again), and empty with four
    // starter chips of which "项目细节" asks to add with that question.
    void cardStates()
    {
        PageWindow w;
        w.rig.cloud().script("GET", kPagesLimit, reply::status(500));
        w.opener = w.rig.viewModel();
        w.cardImports = w.imports();
        QVERIFY(w.showCard(*w.opener, *w.cardImports, true));
        QVERIFY(w.shown(QStringLiteral("materials-knowledge-base-loading")));
        QCOMPARE(w.texts(QStringLiteral("materials-knowledge-base-loading")), QStringList{"正在读取知识库"});
        QTRY_VERIFY(w.shown(QStringLiteral("materials-knowledge-base-failed")));
        QCOMPARE(w.texts(QStringLiteral("materials-knowledge-base-failed")).constFirst(), QStringLiteral("知识库加载失败"));
        QCOMPARE(w.shown(QStringLiteral("materials-knowledge-base-retry"))->property("label").toString(), QStringLiteral("重试"));
        QVERIFY(!w.shown(QStringLiteral("materials-knowledge-base-loading")));
        QVERIFY(w.active(QStringLiteral("materials-knowledge-base-import")));
        QVERIFY(!w.active(QStringLiteral("materials-knowledge-base-manual-add")));
        w.rig.kb().setCapacity(50, w.rig.purchase.userId);
        w.tap(QStringLiteral("materials-knowledge-base-retry"));
        QTRY_VERIFY(w.shown(QStringLiteral("materials-knowledge-base-empty")));
        QVERIFY(!w.shown(QStringLiteral("materials-knowledge-base-usage")));
        for (const char *topic : {"自我介绍", "项目细节", "离职原因", "期望薪资"}) {
            QVERIFY2(w.active(QStringLiteral("materials-knowledge-base-starter-") + QString::fromUtf8(topic)), topic);
        }
        w.tap(QStringLiteral("materials-knowledge-base-starter-项目细节"));
        QTRY_COMPARE(w.cards.back()->property("added").toStringList(), QStringList{"项目细节"});
    }

    void cardEntries_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("rows");
        QTest::newRow("wide") << true << 3;
        QTest::newRow("compact") << false << 2;
    }
    // Five entries: three rows wide, two compact, and "全部 5 条" either way.
    void cardEntries()
    {
        QFETCH(bool, wide);
        QFETCH(int, rows);
        PageWindow w;
        w.rig.seedPairs(5);
        w.rig.kb().setCapacity(50, w.rig.purchase.userId);
        w.cardImports = w.imports();
        QVERIFY(w.showCard(w.loadedOpener(), *w.cardImports, wide));
        QTRY_VERIFY(w.shown(QStringLiteral("materials-knowledge-base-see-all")));
        QCOMPARE(w.shown(QStringLiteral("materials-knowledge-base-see-all"))->property("label").toString(), QStringLiteral("全部 5 条"));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(bool(w.shown(QStringLiteral("materials-knowledge-base-item-%1").arg(row))), row < rows);
        }
        w.tap(QStringLiteral("materials-knowledge-base-item-1"));
        QTRY_COMPARE(w.cards.back()->property("opened").toInt(), 1);
        QCOMPARE(w.text(QStringLiteral("materials-knowledge-base-usage")), QStringLiteral("已用 5 / 50 条"));
    }

    // A usage bar with a limit of 0 is full, whatever is used.
    void usageBarAtLimitZero()
    {
        PageWindow w;
        QQmlComponent component(w.view.engine());
        component.setData("import Velmotin.KnowledgeBase\nKnowledgeBaseUsageBar { width: 200; used: 3; limit: 0 }", QUrl());
        std::unique_ptr<QObject> bar(component.create());
        QVERIFY2(bar, qPrintable(component.errorString()));
        QCOMPARE(bar->property("fraction").toReal(), 1.0);
        bar->setProperty("limit", 12);
        QCOMPARE(bar->property("fraction").toReal(), 0.25);
    }
};

VQ_TEST_MAIN(TestKnowledgeBasePages)
#include "tst_knowledge_base_pages.moc"
