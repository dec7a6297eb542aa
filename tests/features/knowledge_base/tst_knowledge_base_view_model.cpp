// The knowledge-base view model against the fake cloud: the capacity states, the snapshot under
// its generation counters, paging with its retry, the purchase quantity, the capacity purchase with
// its balance checks and analytics, and the remaining capacity of an import review.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"
#include "log_capture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kPairs = QStringLiteral("/api/interview/qa_pairs");
const QString kLimit = QStringLiteral("/api/interview/qa_pairs/limit");
const QString kSubscribe = QStringLiteral("/api/order/subscribe");

QStringList questions(const QList<QaPair> &pairs)
{
    QStringList out;
    for (const QaPair &pair : pairs) {
        out.append(pair.question);
    }
    return out;
}

QList<int> pagesAsked(KnowledgeBaseRig &rig)
{
    QList<int> out;
    for (const RecordedRequest &request : rig.cloud().requestsTo("GET", kPairs)) {
        out.append(request.queryValue(QStringLiteral("page")).toInt());
    }
    return out;
}

} // namespace

class TestKnowledgeBaseViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capacityStates_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("state");
        QTest::newRow("74 of 100") << qint64(74) << qint64(100) << "KnowledgeBaseCapacityState.available";
        QTest::newRow("75 of 100") << qint64(75) << qint64(100) << "KnowledgeBaseCapacityState.nearLimit";
        QTest::newRow("99 of 100") << qint64(99) << qint64(100) << "KnowledgeBaseCapacityState.nearLimit";
        QTest::newRow("100 of 100") << qint64(100) << qint64(100) << "KnowledgeBaseCapacityState.full";
        QTest::newRow("120 of 100") << qint64(120) << qint64(100) << "KnowledgeBaseCapacityState.full";
        QTest::newRow("none of 0") << qint64(0) << qint64(0) << "KnowledgeBaseCapacityState.full";
    }
    // The state of a loaded snapshot, as the fake cloud reports count and capacity.
    void capacityStates()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, limit);
        QFETCH(QString, state);
        KnowledgeBaseRig rig;
        rig.seedPairs(int(total));
        rig.kb().setCapacity(limit, rig.purchase.userId);
        auto vm = rig.viewModel();
        QCOMPARE(knowledgeBaseCapacityStateText(vm->capacityState()), QStringLiteral("KnowledgeBaseCapacityState.loading"));
        QVERIFY(vm->isRefreshingSnapshot());
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QVERIFY(vm->load().result()->isOk());
        QCOMPARE(vm->total(), total);
        QCOMPARE(vm->limit(), limit);
        QCOMPARE(knowledgeBaseCapacityStateText(vm->capacityState()), state);
    }

    void capacityNotice_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("notice");
        const QString expansion = QStringLiteral("扩容 250 点 / 50 条，一年有效。");
        QTest::newRow("40 of 50") << true << qint64(40) << qint64(50) << QStringLiteral("还能加 10 条。") + expansion;
        QTest::newRow("none of 1") << true << qint64(0) << qint64(1) << QStringLiteral("还能加 1 条。") + expansion;
        QTest::newRow("50 of 50") << true << qint64(50) << qint64(50) << QStringLiteral("知识库满了。") + expansion;
        QTest::newRow("60 of 50") << true << qint64(60) << qint64(50) << QStringLiteral("知识库满了。") + expansion;
        QTest::newRow("limit 0") << true << qint64(0) << qint64(0) << QStringLiteral("知识库满了。") + expansion;
        QTest::newRow("before the snapshot") << false << qint64(3) << qint64(50) << QStringLiteral("还能加 0 条。") + expansion;
    }
    // The capacity notice's text by count and capacity.
    void capacityNotice()
    {
        QFETCH(bool, snapshot);
        QFETCH(qint64, total);
        QFETCH(qint64, limit);
        QFETCH(QString, notice);
        QCOMPARE(knowledgeBaseCapacityNoticeText(snapshot, total, limit), notice);
    }

    // A refresh whose page-1 read fails keeps every value; a first one leaves the state loading.
    void failedSnapshotChangesNothing()
    {
        KnowledgeBaseRig rig;
        rig.cloud().script("GET", kPairs, reply::status(500));
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QVERIFY(vm->load().result()->isError());
        QVERIFY(!vm->hasCapacitySnapshot());
        QVERIFY(!vm->isRefreshingSnapshot());
        QCOMPARE(vm->capacityState(), KnowledgeBaseCapacityState::loading);

        rig.seedPairs(3);
        rig.setPoints(900);
        QVERIFY(awaitTask(vm->refreshCapacitySnapshot())->isOk());
        QCOMPARE(vm->total(), 3);
        QCOMPARE(vm->points(), 900);

        rig.seedPairs(2);
        rig.kb().setCapacity(7, rig.purchase.userId);
        rig.setPoints(10);
        rig.cloud().script("GET", kPairs, reply::status(500));
        QSignalSpy changed(vm.get(), &KnowledgeBaseViewModel::changed);
        const auto failed = awaitTask(vm->refreshCapacitySnapshot());
        QVERIFY(failed->isError());
        QCOMPARE(vm->pairs().size(), 3);
        QCOMPARE(vm->total(), 3);
        QCOMPARE(vm->limit(), 50);
        QCOMPARE(vm->points(), 900);
        QVERIFY(vm->hasCapacitySnapshot());
        QVERIFY(!vm->isRefreshingSnapshot());
        QCOMPARE(changed.count(), 2);
    }

    // Of two refreshes started back to back, the first returns Ok and applies nothing, whether its
    // reads succeed or fail.
    void newerRefreshSupersedes_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("first succeeds") << false;
        QTest::newRow("first fails") << true;
    }
    void newerRefreshSupersedes()
    {
        QFETCH(bool, firstFails);
        KnowledgeBaseRig rig;
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        // The first refresh's capacity read is held until the second refresh has finished.
        rig.cloud().script("GET", kLimit, reply::hang());
        auto first = launch(vm->refreshCapacitySnapshot());
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        rig.cloud().script("GET", kLimit, reply::ok(80));
        auto second = launch(vm->refreshCapacitySnapshot());
        QTRY_VERIFY(second->done);
        QCOMPARE(vm->limit(), 80);
        Exchange *held = rig.cloud().unanswered().constFirst();
        if (firstFails) {
            held->respond(500, "{}");
        } else {
            held->respondOk(7);
        }
        QTRY_VERIFY(first->done);
        QVERIFY(first->value->isOk());
        QVERIFY(second->value->isOk());
        QCOMPARE(vm->limit(), 80);
        QVERIFY(!vm->isRefreshingSnapshot());
    }

    // Pages are appended; a failed next page keeps the rows and the retry asks the same page again.
    void paging()
    {
        KnowledgeBaseRig rig;
        rig.seedPairs(25);
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QCOMPARE(vm->pairs().size(), 10);
        QCOMPARE(vm->totalPages(), 3);

        rig.cloud().script("GET", kPairs, reply::status(503));
        vm->loadMoreQaPairs();
        vm->loadMoreQaPairs();
        QTRY_VERIFY(!vm->isLoadingPage());
        QVERIFY(vm->hasLoadMoreError());
        QCOMPARE(vm->pairs().size(), 10);
        QCOMPARE(vm->currentPage(), 1);
        // With the error standing, nothing more is asked.
        vm->loadMoreQaPairs();
        QCOMPARE(pagesAsked(rig), (QList<int>{1, 2}));

        vm->retryLoadMoreQaPairs();
        QVERIFY(!vm->hasLoadMoreError());
        QTRY_COMPARE(vm->pairs().size(), 20);
        vm->loadMoreQaPairs();
        QTRY_COMPARE(vm->pairs().size(), 25);
        vm->loadMoreQaPairs();
        QCOMPARE(pagesAsked(rig), (QList<int>{1, 2, 2, 3}));
        QCOMPARE(questions(vm->pairs()).constLast(), QStringLiteral("问题 25"));

        // A reset reads page 1 in place of the list; a failed one leaves the rows without an error.
        rig.cloud().script("GET", kPairs, reply::status(500));
        vm->resetQaPairs();
        QTRY_VERIFY(!vm->isLoadingPage());
        QCOMPARE(vm->pairs().size(), 25);
        QVERIFY(!vm->hasLoadMoreError());
        vm->resetQaPairs();
        QTRY_COMPARE(vm->pairs().size(), 10);
        QCOMPARE(vm->currentPage(), 1);
    }

    // A next page still on its way when the list is reset is dropped when it comes: the reset's
    // page 1 stands and the next page is asked again.
    void aSupersededPageIsDropped()
    {
        KnowledgeBaseRig rig;
        rig.seedPairs(25);
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        rig.cloud().script("GET", kPairs, reply::hang());
        vm->loadMoreQaPairs();
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        vm->resetQaPairs();
        QTRY_COMPARE(pagesAsked(rig), (QList<int>{1, 2, 1}));
        QTRY_VERIFY(!vm->isLoadingPage());
        QCOMPARE(vm->pairs().size(), 10);
        const QJsonArray late{QJsonObject{{"id", "late"}, {"q", "迟到的问题"}, {"a", "迟到的答案"}}};
        rig.cloud().unanswered().constFirst()->respondOk(QJsonObject{{"pairs", late}, {"total", 25}, {"total_page", 3}});
        vm->loadMoreQaPairs();
        QTRY_COMPARE(pagesAsked(rig), (QList<int>{1, 2, 1, 2}));
        QTRY_COMPARE(vm->pairs().size(), 20);
        QVERIFY(!questions(vm->pairs()).contains(QStringLiteral("迟到的问题")));
        QCOMPARE(vm->currentPage(), 2);
    }

    // A next page is not asked during a refresh or on the last page.
    void loadMoreWaitsForTheSnapshot()
    {
        KnowledgeBaseRig rig;
        rig.seedPairs(15);
        auto vm = rig.viewModel();
        vm->loadMoreQaPairs();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QCOMPARE(pagesAsked(rig), (QList<int>{1}));
    }

    void purchaseQuantity()
    {
        KnowledgeBaseRig rig;
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QSignalSpy changed(vm.get(), &KnowledgeBaseViewModel::changed);
        vm->decreasePurchaseQuantity();
        QCOMPARE(vm->purchaseQuantity(), 1);
        QCOMPARE(changed.count(), 0);
        for (int i = 0; i < 120; ++i) {
            vm->increasePurchaseQuantity();
        }
        QCOMPARE(vm->purchaseQuantity(), 100);
        QCOMPARE(changed.count(), 99);
        vm->decreasePurchaseQuantity();
        QCOMPARE(vm->purchaseQuantity(), 99);
    }

    // A known short balance: no order and no event.
    void purchaseWithTooFewKnownPoints()
    {
        KnowledgeBaseRig rig;
        rig.setPoints(100);
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QVERIFY(awaitTask(vm->purchaseKnowledgeBaseCapacity().execute(1)));
        const auto &result = *vm->purchaseKnowledgeBaseCapacity().result();
        const auto refused = result.errorAs<KnowledgeBaseInsufficientPointsException>();
        QVERIFY(refused);
        QCOMPARE(refused->toString(), QStringLiteral("点数不足：扩容需要 250 点，现在有 100 点。"));
        QCOMPARE(refused->required(), 250);
        QCOMPARE(refused->available(), 100);
        QCOMPARE(rig.requestsTo("POST", kSubscribe), 0);
        QVERIFY(rig.purchase.analytics.events.isEmpty());
        QCOMPARE(vm->purchaseQuantity(), 1);
    }

    // The server's 407002: the same failure with the balance read again.
    void purchaseRefusedByTheServer()
    {
        KnowledgeBaseRig rig;
        rig.setPoints(600);
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QCOMPARE(vm->points(), 600);
        rig.setPoints(120);
        QVERIFY(awaitTask(vm->purchaseKnowledgeBaseCapacity().execute(2)));
        const auto refused = vm->purchaseKnowledgeBaseCapacity().result()->errorAs<KnowledgeBaseInsufficientPointsException>();
        QVERIFY(refused);
        QCOMPARE(refused->toString(), QStringLiteral("点数不足：扩容需要 500 点，现在有 120 点。"));
        QCOMPARE(vm->points(), 120);
        QCOMPARE(rig.purchase.purchaseActions(),
                 (QStringList{"payment_started/alipay/50_qa_pair_limit", "payment_start_result/alipay/50_qa_pair_limit/failure"}));
    }

    // Bought packs: the order as sent, the events with plan and quantity, 50 more entries a pack. A
    // balance of exactly the price buys.
    void purchaseBuysPacks_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("capacity");
        QTest::newRow("two packs, 600 points") << qint64(600) << 2 << qint64(100) << qint64(150);
        QTest::newRow("one pack, exactly 250 points") << qint64(250) << 1 << qint64(0) << qint64(100);
    }
    void purchaseBuysPacks()
    {
        QFETCH(qint64, balance);
        QFETCH(int, quantity);
        KnowledgeBaseRig rig;
        rig.setPoints(balance);
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        QCOMPARE(vm->points(), balance);
        QVERIFY(awaitTask(vm->purchaseKnowledgeBaseCapacity().execute(quantity)));
        QVERIFY(vm->purchaseKnowledgeBaseCapacity().result()->isOk());
        const RecordedRequest order = rig.cloud().requestsTo("POST", kSubscribe).constFirst();
        QCOMPARE(order.json().toObject(), (QJsonObject{{"processor", 1}, {"user_agent", 1}, {"type", "50_qa_pair_limit"},
                                                       {"discount", "none"}, {"quantity", quantity}}));
        QCOMPARE(rig.purchase.purchaseActions(),
                 (QStringList{"payment_started/alipay/50_qa_pair_limit", "payment_start_result/alipay/50_qa_pair_limit/success"}));
        for (const auto &event : rig.purchase.analytics.events) {
            QCOMPARE(event.value(QStringLiteral("quantity")).toInt(), quantity);
            // The extra properties come last and override the purchase's own screen.
            QCOMPARE(event.properties.constLast().first, QStringLiteral("quantity"));
            QCOMPARE(event.properties.at(event.properties.size() - 2),
                     (std::pair<QString, QVariant>{QStringLiteral("screen"), QStringLiteral("knowledge_base_purchase")}));
        }
        QTEST(rig.purchase.points(), "left");
        QTEST(rig.kb().capacity(rig.purchase.userId), "capacity");
        // The view model reloads nothing itself.
        QCOMPARE(vm->limit(), 50);
        QVERIFY(awaitTask(vm->refreshCapacitySnapshot())->isOk());
        QTEST(vm->limit(), "capacity");
    }

    void remainingCapacity_data()
    {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<int>("stored");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<int>("pageReads");
        QTest::newRow("room") << qint64(100) << 30 << qint64(70) << 1;
        QTest::newRow("over") << qint64(100) << 120 << qint64(0) << 1;
        QTest::newRow("no capacity") << qint64(0) << 3 << qint64(0) << 0;
    }
    void remainingCapacity()
    {
        QFETCH(qint64, capacity);
        QFETCH(int, stored);
        QFETCH(qint64, remaining);
        QFETCH(int, pageReads);
        KnowledgeBaseRig rig;
        auto vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        rig.kb().setCapacity(capacity, rig.purchase.userId);
        rig.seedPairs(stored);
        rig.cloud().clearRequests();
        const auto result = awaitTask(vm->getImportReviewRemainingCapacity());
        QCOMPARE(result->value(), remaining);
        QCOMPARE(rig.requestsTo("GET", kPairs), pageReads);
        // The count comes with page 1.
        QCOMPARE(pagesAsked(rig), pageReads ? QList<int>{1} : QList<int>{});
    }

    // The page goes, with its view model, while the capacity order is on its way. The order's answer
    // is still reported, with the purchase's properties, since the report goes to the application's
    // analytics and not to the page; nothing else of the gone view model is touched: a refusal for
    // too few points reads no balance, and nothing is logged. Once the analytics has gone too,
    // nothing is sent at all.
    void aPurchaseAnsweredAfterItsPageWentIsReported_data()
    {
        QTest::addColumn<bool>("refused");
        // The application's analytics goes too before the answer comes (the application ends).
        QTest::addColumn<bool>("analyticsGone");
        // What is sent once the answer has come.
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("bought") << false << false << QStringList{"payment_start_result/alipay/50_qa_pair_limit/success"};
        QTest::newRow("refused for too few points") << true << false << QStringList{"payment_start_result/alipay/50_qa_pair_limit/failure"};
        QTest::newRow("bought, the analytics gone too") << false << true << QStringList{};
    }
    void aPurchaseAnsweredAfterItsPageWentIsReported()
    {
        QFETCH(bool, refused);
        QFETCH(bool, analyticsGone);
        QFETCH(QStringList, reported);
        KnowledgeBaseRig rig;
        rig.setPoints(600);
        // Destroyed in place when it goes, so that a report made through it after that fails loudly.
        std::optional<RecordingAnalytics> analytics;
        analytics.emplace();
        auto vm = std::make_unique<KnowledgeBaseViewModel>(*analytics, rig.interview, rig.purchase.orders, rig.users);
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
        rig.cloud().script("POST", kSubscribe, reply::hang());
        const auto purchase = launch(vm->purchaseKnowledgeBaseCapacity().execute(2));
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        const QStringList sentBefore = PurchaseRig::purchaseActionsOf(*analytics);
        QCOMPARE(sentBefore, QStringList{"payment_started/alipay/50_qa_pair_limit"});
        const qsizetype requestsBefore = rig.cloud().requests().size();
        LogCapture log;
        vm.reset();
        if (analyticsGone) {
            analytics.reset();
        }

        Exchange *order = rig.cloud().unanswered().first();
        if (refused) {
            order->respondBusinessError(407002, QStringLiteral("点数不足"));
        } else {
            order->respondOk(QJsonObject{{"pay_url", "https://pay.fake.test/alipay/o"}, {"order", "o"}});
        }
        QTRY_VERIFY(purchase->done);
        QCoreApplication::processEvents();
        if (analytics) {
            QCOMPARE(PurchaseRig::purchaseActionsOf(*analytics), sentBefore + reported);
            // With the purchase's own properties last, as the answer of a page still there.
            const AnalyticsProperties &late = analytics->events.constLast().properties;
            QCOMPARE(late.at(late.size() - 2), (std::pair<QString, QVariant>{QStringLiteral("screen"), QStringLiteral("knowledge_base_purchase")}));
            QCOMPARE(late.constLast(), (std::pair<QString, QVariant>{QStringLiteral("quantity"), 2}));
        }
        QCOMPARE(rig.cloud().requests().size(), requestsBefore);
        QCOMPARE(log.lines().size(), 0);
    }

    // After dispose nothing is announced; a read still running completes silently.
    void disposeSilences()
    {
        KnowledgeBaseRig rig;
        rig.seedPairs(4);
        auto vm = rig.viewModel();
        QSignalSpy changed(vm.get(), &KnowledgeBaseViewModel::changed);
        vm->dispose();
        QTRY_VERIFY(!vm->load().running());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(vm->total(), 4);
    }
};

VQ_TEST_GUILESS_MAIN(TestKnowledgeBaseViewModel)
#include "tst_knowledge_base_view_model.moc"
