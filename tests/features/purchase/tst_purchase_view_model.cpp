// The purchase view model over the fake cloud: offers turned into plans, the order for a plan and
// channel, and the purchase_action events of the opening.

#include "log_capture.h"
#include "purchase_test_rig.h"
#include "suite_main.h"
#include "utils/detached_task.h"
#include "utils/signal_wait.h"

#include "utils/exceptions.h"
#include "purchase/data/apple_purchase_gateway.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(vq::StoreProduct)

namespace {

QJsonObject plan(const char *type, int points, int price, std::optional<int> original = std::nullopt)
{
    QJsonObject json { { "type", type }, { "points", points }, { "price_cents", price } };
    if (original) {
        json.insert("original_price_cents", *original);
    }
    return json;
}

// The value of `key` as sent: a later property replaces an earlier one.
QVariant sentValue(const RecordingAnalytics::Event &event, const QString &key)
{
    QVariant value;
    for (const auto &[name, v] : event.properties) {
        if (name == key) {
            value = v;
        }
    }
    return value;
}

// Runs `task` and sets `ended` once it is over, however it ended (a value, a failure, or its
// object gone).
void watch(QCoro::Task<void> task, std::shared_ptr<bool> ended)
{
    auto run = [](QCoro::Task<void> task, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
        }
        *ended = true;
    };
    startDetached(run(std::move(task), std::move(ended)), "test task");
}

// A platform store answering from a list of products. A step named in `held` ("available",
// "buy") answers only once release() is called (or the store goes).
class FakeStore final : public ApplePurchaseGateway
{
public:
    QCoro::Task<bool> isAvailable() override
    {
        co_await hold(QStringLiteral("available"));
        co_return available;
    }
    QCoro::Task<StoreProductQuery> queryProductDetails(QSet<QString> ids) override
    {
        asked = ids;
        StoreProductQuery query;
        query.error = error;
        for (const StoreProduct &product : products) {
            if (ids.contains(product.id)) {
                query.products.append(product);
            }
        }
        co_return query;
    }
    QCoro::Task<bool> buyNonConsumable(StoreProduct product, QString token) override
    {
        bought.append(product.id + QLatin1Char('/') + token);
        co_await hold(QStringLiteral("buy"));
        if (!throwText.isEmpty()) {
            throw Exception(throwText);
        }
        co_return buys;
    }

    bool available = true;
    std::optional<QString> error;
    QList<StoreProduct> products;
    QSet<QString> asked;
    QStringList bought;
    bool buys = true;
    QString throwText;
    QString held;
    // Steps waiting in hold().
    int waiting = 0;
    void release() { m_gate->settle(true); }

private:
    QCoro::Task<void> hold(const QString &step)
    {
        if (step == held && !m_gate->done()) {
            ++waiting;
            co_await waitForSignalOrDestroyed(m_gate.get(), &detail::SignalRace::finished);
        }
    }
    std::unique_ptr<detail::SignalRace> m_gate = std::make_unique<detail::SignalRace>();
};

StoreProduct product(const QString &suffix, double price, const QString &code = QStringLiteral("CNY"), const QString &symbol = {})
{
    return { QStringLiteral("com.tesvard.vasterquill.") + suffix, price, code, symbol };
}

// All six products: regular at 10/30/88, first-order at 7/21/61.6.
QList<StoreProduct> allProducts()
{
    return { product("10000points", 88), product("1000points", 10), product("3000points", 30), product("1000points_first", 7),
        product("3000points_first", 21), product("10000points_first", 61.6) };
}

} // namespace

class TestPurchaseViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offerBecomesPlans();
    void firstOrderOfferCarriesDiscount();
    void offerWithoutKnownPacksFails_data();
    void offerWithoutKnownPacksFails();
    void concurrentLoadsRunOnce();
    void wechatOrderSendsEventsInOrder();
    void failedOrderReportsFailure();
    void aClosedOpeningIsLeftAlone_data();
    void aClosedOpeningIsLeftAlone();
    void storeOffer_data();
    void storeOffer();
    void storePurchase();
    void formatPriceAmount_data();
    void formatPriceAmount();
};

void TestPurchaseViewModel::offerBecomesPlans()
{
    PurchaseRig rig;
    rig.orderCloud().setOfferData(QJsonObject {
        { "first_order", true },
        { "plans", QJsonArray { plan("1000_points", 1000, 1000), plan("3000_points", 3000, 2990), plan("10000_points", 10000, 8800, 12800) } } });
    auto viewModel = rig.viewModel();

    completed(viewModel->loadPointsOffer().execute());
    const auto &result = viewModel->loadPointsOffer().result();
    QVERIFY(result && result->isOk());
    const PointsOffer offer = result->value();
    QStringList shown;
    for (const PointsPlan &p : offer.plans) {
        shown.append(p.currencySymbol + vq::formatPriceAmount(p.price)
            + (p.originalPrice ? QStringLiteral(" was ") + vq::formatPriceAmount(*p.originalPrice) : QString()));
    }
    QCOMPARE(shown, (QStringList { "¥10", "¥29.90", "¥88 was 128" }));
    // The cloud's flag is not copied: one plan without an original price is enough.
    QVERIFY(!offer.firstOrder());
    QCOMPARE(PurchaseViewModel::thirdPartySelectionFor(offer.plans.at(1)).discount, PurchaseRequestDiscount::none);
}

void TestPurchaseViewModel::firstOrderOfferCarriesDiscount()
{
    PurchaseRig rig;
    rig.orderCloud().setOfferData(QJsonObject { { "first_order", false },
        { "plans", QJsonArray { plan("1000_points", 1000, 700, 1000), plan("3000_points", 3000, 2093, 2990) } } });
    auto viewModel = rig.viewModel();

    completed(viewModel->loadPointsOffer().execute());
    const PointsOffer offer = viewModel->loadPointsOffer().result()->value();
    QVERIFY(offer.firstOrder());
    const auto selection = PurchaseViewModel::thirdPartySelectionFor(offer.plans.at(1), PurchaseRequestProcessor::wechat);
    QCOMPARE(selection.discount, PurchaseRequestDiscount::firstPayment);
    const auto order = completed(viewModel->createThirdPartyOrder(selection));
    QVERIFY2(order.isOk(), qPrintable(order.errorText()));
    QCOMPARE(rig.orderCloud().lastOrder()->discount, QStringLiteral("first_payment"));
    QCOMPARE(rig.orderCloud().lastOrder()->userAgent, 2);
}

void TestPurchaseViewModel::offerWithoutKnownPacksFails_data()
{
    QTest::addColumn<QJsonArray>("plans");
    QTest::newRow("empty") << QJsonArray {};
    QTest::newRow("unknown types only") << QJsonArray { plan("3000_POINTS", 3000, 2990), plan("gold", 1, 1) };
}

void TestPurchaseViewModel::offerWithoutKnownPacksFails()
{
    QFETCH(QJsonArray, plans);
    PurchaseRig rig;
    rig.orderCloud().setOfferData(QJsonObject { { "first_order", false }, { "plans", plans } });
    auto viewModel = rig.viewModel();

    completed(viewModel->loadPointsOffer().execute());
    const auto &result = viewModel->loadPointsOffer().result();
    QVERIFY(result && result->isError());
    QCOMPARE(result->errorAs<Exception>()->message(), QStringLiteral("No points packs on sale"));
}

void TestPurchaseViewModel::concurrentLoadsRunOnce()
{
    PurchaseRig rig;
    auto viewModel = rig.viewModel();
    QSignalSpy changes(viewModel.get(), &PurchaseViewModel::changed);

    auto first = viewModel->loadPointsOffer().execute();
    auto second = viewModel->loadPointsOffer().execute();
    completed(std::move(second));
    completed(std::move(first));
    QCOMPARE(rig.cloud().requestsTo("GET", QStringLiteral("/api/order/points_offer")).size(), 1);
    QVERIFY(viewModel->loadPointsOffer().completed());
    QCOMPARE(changes.size(), 2);
}

void TestPurchaseViewModel::wechatOrderSendsEventsInOrder()
{
    PurchaseRig rig;
    auto viewModel = rig.viewModel(QStringLiteral("home_low_points"));
    PointsPlan plan;
    plan.type = PurchaseRequestType::threeThousandPoints;
    plan.points = 3000;
    plan.price = 29.9;

    const auto order = completed(viewModel->createThirdPartyOrder(PurchaseViewModel::thirdPartySelectionFor(plan, PurchaseRequestProcessor::wechat)));
    QVERIFY2(order.isOk(), qPrintable(order.errorText()));
    QCOMPARE(rig.purchaseActions(),
        (QStringList { "payment_method_selected/wechat/3000_points", "payment_started/wechat/3000_points",
            "payment_start_result/wechat/3000_points/success" }));
    for (const auto &event : rig.analytics.events) {
        QCOMPARE(sentValue(event, QStringLiteral("screen")).toString(), QStringLiteral("paywall"));
        QCOMPARE(sentValue(event, QStringLiteral("source")).toString(), QStringLiteral("home_low_points"));
    }
}

void TestPurchaseViewModel::failedOrderReportsFailure()
{
    PurchaseRig rig;
    rig.cloud().script("POST", QStringLiteral("/api/order/subscribe"), reply::status(502));
    auto viewModel = rig.viewModel();

    const auto order = completed(viewModel->createThirdPartyOrder({ PurchaseRequestProcessor::alipay, PurchaseRequestType::tenThousandPoints,
        PurchaseRequestDiscount::none }));
    QVERIFY(order.isError());
    QCOMPARE(rig.purchaseActions(),
        (QStringList { "payment_method_selected/alipay/10000_points", "payment_started/alipay/10000_points",
            "payment_start_result/alipay/10000_points/failure" }));
}

void TestPurchaseViewModel::aClosedOpeningIsLeftAlone_data()
{
    QTest::addColumn<QString>("waiting");
    // The application's analytics goes too before the answer comes (the application ends).
    QTest::addColumn<bool>("analyticsGone");
    // What is sent once the answer has come.
    QTest::addColumn<QStringList>("reported");
    const QString storeProduct = QStringLiteral("com.tesvard.vasterquill.3000points");
    QTest::newRow("an order being created") << "order" << false << QStringList { "payment_start_result/wechat/1000_points/success" };
    QTest::newRow("an order being created, the analytics gone too") << "order" << true << QStringList {};
    QTest::newRow("the store asked whether it sells") << "available" << false << QStringList {};
    QTest::newRow("a store purchase being sent") << "buy" << false
                                                 << QStringList { "payment_start_result/apple_iap/" + storeProduct + "/success" };
    QTest::newRow("a store purchase being sent, the analytics gone too") << "buy" << true << QStringList {};
}

// The paywall closes (its view model goes) while the cloud or the store has yet to answer. The
// answer to an order or a store purchase is still reported, with the opening's properties, since
// the report goes to the application's analytics and not to the opening; nothing else of the gone
// opening is touched: it asks nothing more and logs nothing. Once the analytics has gone too,
// nothing is sent at all.
void TestPurchaseViewModel::aClosedOpeningIsLeftAlone()
{
    QFETCH(QString, waiting);
    QFETCH(bool, analyticsGone);
    QFETCH(QStringList, reported);
    PurchaseRig rig;
    // Destroyed in place when it goes, so that a report made through it after that fails loudly.
    std::optional<RecordingAnalytics> analytics;
    analytics.emplace();
    FakeStore store;
    store.products = allProducts();
    store.held = waiting;
    const bool storePath = waiting != QLatin1String("order");
    auto viewModel = std::make_unique<PurchaseViewModel>(
        AnalyticsProperties { { QStringLiteral("screen"), QStringLiteral("paywall") } }, *analytics, rig.orders,
        PurchaseRequestUserAgent::mobile, StorePurchasePath { &store, storePath });
    const auto ended = std::make_shared<bool>(false);
    if (waiting == QLatin1String("order")) {
        rig.cloud().script("POST", QStringLiteral("/api/order/subscribe"), reply::hang());
        watch(viewModel->purchaseWithThirdParty().execute(
                  { PurchaseRequestProcessor::wechat, PurchaseRequestType::oneThousandPoints, PurchaseRequestDiscount::none }),
            ended);
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
    } else if (waiting == QLatin1String("available")) {
        watch(viewModel->loadPointsOffer().execute(), ended);
        QCOMPARE(store.waiting, 1);
        // The prices, asked beside the store, have come.
        QTRY_COMPARE(rig.cloud().requestsTo("GET", QStringLiteral("/api/order/points_offer")).size(), 1);
    } else {
        completed(viewModel->fetchApplePurchaseContext().execute());
        watch(viewModel->buyIosProduct().execute(product("3000points", 30)), ended);
        QCOMPARE(store.waiting, 1);
    }
    const QStringList sentBefore = PurchaseRig::purchaseActionsOf(*analytics);
    const qsizetype requestsBefore = rig.cloud().requests().size();
    LogCapture log;
    viewModel.reset();
    if (analyticsGone) {
        analytics.reset();
    }

    if (waiting == QLatin1String("order")) {
        rig.cloud().unanswered().first()->respondOk(QJsonObject { { "pay_url", "https://pay.fake.test/wechat/o" }, { "order", "o" } });
        QTRY_VERIFY(rig.cloud().unanswered().isEmpty());
    } else {
        store.release();
    }
    QTRY_VERIFY(*ended);
    QCoreApplication::processEvents();
    if (analytics) {
        QCOMPARE(PurchaseRig::purchaseActionsOf(*analytics), sentBefore + reported);
        for (qsizetype i = sentBefore.size(); i < analytics->events.size(); ++i) {
            QCOMPARE(sentValue(analytics->events.at(i), QStringLiteral("screen")), QVariant(QStringLiteral("paywall")));
        }
    }
    QCOMPARE(rig.cloud().requests().size(), requestsBefore);
    QVERIFY(store.asked.isEmpty());
    QCOMPARE(log.lines().size(), 0);
}

void TestPurchaseViewModel::storeOffer_data()
{
    QTest::addColumn<bool>("firstOrder");
    QTest::addColumn<QList<StoreProduct>>("products");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("queryError");
    // The plans as "points price[ was original]", or the error's text.
    QTest::addColumn<QString>("expected");

    QTest::newRow("first-order prices") << true << allProducts() << true << "" << "1000 ¥7 was 10, 3000 ¥21 was 30, 10000 ¥61.60 was 88";
    QTest::newRow("not a first order") << false << allProducts() << true << "" << "1000 ¥10, 3000 ¥30, 10000 ¥88";
    QList<StoreProduct> oneFirstMissing = allProducts();
    oneFirstMissing.removeAt(5);
    QTest::newRow("a first-order product missing") << true << oneFirstMissing << true << "" << "1000 ¥10, 3000 ¥30, 10000 ¥88";
    QList<StoreProduct> regularMissing = allProducts();
    regularMissing.removeAt(2);
    QTest::newRow("a regular product missing") << false << regularMissing << true << "" << "1000 ¥10, 10000 ¥88";
    QTest::newRow("dollars and euros")
        << false << QList<StoreProduct> { product("1000points", 1.99, "USD", "$"), product("3000points", 4.5, "EUR", "") } << true << ""
        << "1000 $1.99, 3000 EUR4.50";
    QTest::newRow("no products") << false << QList<StoreProduct> {} << true << "" << "No points products available";
    QTest::newRow("store unavailable") << false << allProducts() << false << "" << "In-app purchase is not available";
    QTest::newRow("query failed") << false << allProducts() << true << "store is down" << "store is down";
}

void TestPurchaseViewModel::storeOffer()
{
    QFETCH(bool, firstOrder);
    QFETCH(QList<StoreProduct>, products);
    QFETCH(bool, available);
    QFETCH(QString, queryError);
    QFETCH(QString, expected);
    PurchaseRig rig;
    QJsonObject offer = FakeOrderCloud::defaultOffer();
    offer.insert("first_order", firstOrder);
    rig.orderCloud().setOfferData(offer);
    FakeStore store;
    store.products = products;
    store.available = available;
    if (!queryError.isEmpty()) {
        store.error = queryError;
    }
    PurchaseViewModel viewModel({}, rig.analytics, rig.orders, PurchaseRequestUserAgent::mobile, { &store, true });

    completed(viewModel.loadPointsOffer().execute());
    const auto &result = viewModel.loadPointsOffer().result();
    QVERIFY(result);
    QCOMPARE(store.asked.size(), available ? 6 : 0);
    if (result->isError()) {
        QCOMPARE(result->errorAs<Exception>()->message(), expected);
        return;
    }
    QStringList shown;
    for (const PointsPlan &plan : result->value().plans) {
        QVERIFY(plan.storeProduct);
        shown.append(QStringLiteral("%1 %2%3").arg(plan.points).arg(plan.currencySymbol, vq::formatPriceAmount(plan.price))
            + (plan.originalPrice ? QStringLiteral(" was ") + vq::formatPriceAmount(*plan.originalPrice) : QString()));
    }
    QCOMPARE(shown.join(", "), expected);
}

void TestPurchaseViewModel::storePurchase()
{
    PurchaseRig rig;
    FakeStore store;
    PurchaseViewModel viewModel({ { QStringLiteral("screen"), QStringLiteral("paywall") } }, rig.analytics, rig.orders,
        PurchaseRequestUserAgent::mobile, { &store, true });
    const StoreProduct pack = product("3000points_first", 21);
    auto outcome = [&viewModel] { return viewModel.buyIosProduct().result()->errorAs<Exception>()->message(); };

    // Without a purchase context nothing is bought.
    completed(viewModel.buyIosProduct().execute(pack));
    QCOMPARE(outcome(), QStringLiteral("Apple purchase context is not ready"));

    completed(viewModel.fetchApplePurchaseContext().execute());
    QVERIFY(viewModel.fetchApplePurchaseContext().completed());
    const QString token = viewModel.fetchApplePurchaseContext().result()->value().appAccountToken;
    completed(viewModel.buyIosProduct().execute(product("gold", 1)));
    QCOMPARE(outcome(), QStringLiteral("Invalid product id: com.tesvard.vasterquill.gold"));
    QVERIFY(!viewModel.hasActiveApplePurchase());

    completed(viewModel.buyIosProduct().execute(pack));
    QVERIFY(viewModel.buyIosProduct().completed());
    QCOMPARE(store.bought, QStringList { pack.id + QLatin1Char('/') + token });
    QVERIFY(viewModel.hasActiveApplePurchase());
    completed(viewModel.buyIosProduct().execute(pack));
    QCOMPARE(outcome(), QStringLiteral("An Apple purchase is already in progress"));

    QSignalSpy changes(&viewModel, &PurchaseViewModel::changed);
    viewModel.clearApplePurchaseAttempt();
    viewModel.clearApplePurchaseAttempt();
    QCOMPARE(changes.size(), 1);

    store.buys = false;
    completed(viewModel.buyIosProduct().execute(pack));
    QCOMPARE(outcome(), QStringLiteral("Failed to send purchase request"));
    QVERIFY(!viewModel.hasActiveApplePurchase());
    store.throwText = QStringLiteral("sheet dismissed");
    completed(viewModel.buyIosProduct().execute(pack));
    QCOMPARE(outcome(), QStringLiteral("sheet dismissed"));
    QVERIFY(!viewModel.hasActiveApplePurchase());

    const QString id = pack.id;
    QCOMPARE(rig.purchaseActions(),
        (QStringList { "payment_started/apple_iap/" + id, "payment_started/apple_iap/com.tesvard.vasterquill.gold",
            "payment_started/apple_iap/" + id, "payment_start_result/apple_iap/" + id + "/success", "payment_started/apple_iap/" + id,
            "payment_started/apple_iap/" + id, "payment_start_result/apple_iap/" + id + "/failure", "payment_started/apple_iap/" + id,
            "payment_start_result/apple_iap/" + id + "/failure" }));
}

void TestPurchaseViewModel::formatPriceAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 30.0 << "30";
    QTest::newRow("one decimal") << 29.9 << "29.90";
    QTest::newRow("cent") << 0.01 << "0.01";
    QTest::newRow("from cents") << 2990 / 100.0 << "29.90";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestPurchaseViewModel::formatPriceAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(vq::formatPriceAmount(amount), text);
}

VQ_TEST_GUILESS_MAIN(TestPurchaseViewModel)
#include "tst_purchase_view_model.moc"
