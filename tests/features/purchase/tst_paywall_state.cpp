// The paywall's logic over the fake cloud, without a window: which card is selected, the fit
// lines, the title's first-order form, retrying a failed offer, and what may close it.

#include "purchase_test_rig.h"
#include "suite_main.h"

#include "purchase/view_models/paywall_state.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

QJsonObject offerOf(const QList<int> &points, bool allOriginal = false)
{
    QJsonArray plans;
    for (int p : points) {
        const QString type = QStringLiteral("%1_points").arg(p);
        QJsonObject plan { { "type", type }, { "points", p }, { "price_cents", p } };
        if (allOriginal) {
            plan.insert("original_price_cents", p * 2);
        }
        plans.append(plan);
    }
    return { { "first_order", false }, { "plans", plans } };
}

struct StateRig {
    StateRig()
        : viewModel(rig.viewModel())
        , state(*viewModel, rig.api.clock, toasts, browser)
    { }

    bool load()
    {
        state.loadOffer();
        return QTest::qWaitFor([this] { return !viewModel->loadPointsOffer().running(); });
    }

    PurchaseRig rig;
    std::unique_ptr<PurchaseViewModel> viewModel;
    RecordingNotifications toasts;
    RecordingBrowser browser;
    PaywallState state;
};

} // namespace

class TestPaywallState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preselection_data();
    void preselection();
    void fitLine_data();
    void fitLine();
    void firstOrderTitle();
    void firstOrderIsReported_data();
    void firstOrderIsReported();
    void retryFallsBackToThe3000Card();
    void onlyThePlansStepClosesOnDismiss();
    void aSecondLoadWhileOneRunsReportsNothing();
    void aClosingPaywallClosesOnceAndDoesNothingMore();
};

void TestPaywallState::preselection_data()
{
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<int>("selected");
    QTest::newRow("1000 3000 10000") << QList<int> { 1000, 3000, 10000 } << 1;
    QTest::newRow("no 3000") << QList<int> { 1000, 10000 } << 0;
    QTest::newRow("first 3000 of two") << QList<int> { 10000, 3000, 3000 } << 1;
}

void TestPaywallState::preselection()
{
    QFETCH(QList<int>, points);
    QFETCH(int, selected);
    StateRig t;
    // While loading, the placeholder cards stand in with the 3000 card selected.
    QCOMPARE(t.state.cards().size(), 3);
    QCOMPARE(t.state.selectedIndex(), 1);

    t.rig.orderCloud().setOfferData(offerOf(points));
    QVERIFY(t.load());
    QCOMPARE(t.state.cards().size(), points.size());
    QCOMPARE(t.state.selectedIndex(), selected);
    QVERIFY(t.state.cards().at(selected).toMap().value("selected").toBool());
}

void TestPaywallState::fitLine_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("line");
    QTest::newRow("1000") << 1000 << "约 3 场面试，先试一两家";
    QTest::newRow("2999") << 2999 << "约 9 场面试，先试一两家";
    QTest::newRow("3000") << 3000 << "约 10 场面试，够一次完整求职";
    QTest::newRow("9999") << 9999 << "约 33 场面试，够一次完整求职";
    QTest::newRow("10000") << 10000 << "约 33 场面试，海投也够用";
}

void TestPaywallState::fitLine()
{
    QFETCH(int, points);
    QFETCH(QString, line);
    QCOMPARE(PaywallState::fitLine(points), line);
}

void TestPaywallState::firstOrderTitle()
{
    StateRig all;
    all.rig.orderCloud().setOfferData(offerOf({ 1000, 3000 }, true));
    QVERIFY(all.load());
    QVERIFY(all.state.firstOrder());
    QCOMPARE(all.state.cards().at(0).toMap().value("originalPrice").toString(), QStringLiteral("¥20"));

    StateRig one;
    QJsonObject offer = offerOf({ 1000, 3000 }, true);
    QJsonArray plans = offer.value("plans").toArray();
    QJsonObject second = plans.at(1).toObject();
    second.remove("original_price_cents");
    plans.replace(1, second);
    offer.insert("plans", plans);
    one.rig.orderCloud().setOfferData(offer);
    QVERIFY(one.load());
    QVERIFY(!one.state.firstOrder());
}

void TestPaywallState::firstOrderIsReported_data()
{
    // Which plans carry an original price (the first-order discount), and the card continued with.
    QTest::addColumn<QList<bool>>("discounted");
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("viewedFirstOrder");
    QTest::addColumn<bool>("continuedFirstOrder");
    QTest::newRow("every plan discounted") << QList<bool> { true, true, true } << 1 << true << true;
    QTest::newRow("no plan discounted") << QList<bool> { false, false, false } << 1 << false << false;
    QTest::newRow("only the chosen plan discounted") << QList<bool> { false, true, false } << 1 << false << true;
    QTest::newRow("all but the chosen plan discounted") << QList<bool> { true, true, false } << 2 << false << false;
}

// "first_order" on paywall_viewed is the offer's (every plan discounted); on continue_tapped it
// is whether the chosen plan has an original price.
void TestPaywallState::firstOrderIsReported()
{
    QFETCH(QList<bool>, discounted);
    QFETCH(int, card);
    QFETCH(bool, viewedFirstOrder);
    QFETCH(bool, continuedFirstOrder);
    StateRig t;
    QJsonArray plans;
    const QList<int> points { 1000, 3000, 10000 };
    for (qsizetype i = 0; i < points.size(); ++i) {
        QJsonObject plan { { "type", QStringLiteral("%1_points").arg(points.at(i)) }, { "points", points.at(i) }, { "price_cents", points.at(i) } };
        if (discounted.at(i)) {
            plan.insert("original_price_cents", points.at(i) * 2);
        }
        plans.append(plan);
    }
    t.rig.orderCloud().setOfferData(QJsonObject { { "first_order", viewedFirstOrder }, { "plans", plans } });
    QVERIFY(t.load());
    t.state.selectCard(card);
    t.state.continueTapped();
    QVERIFY(t.state.paymentStep());
    // The order of the payment step is answered before the rig goes.
    QTRY_VERIFY(t.state.panel() && t.state.panel()->hasOrder());

    const auto eventOf = [&t](const QString &action) {
        for (const auto &event : t.rig.analytics.events) {
            if (event.name == QLatin1String("purchase_action") && event.value(QStringLiteral("action")).toString() == action) {
                return event;
            }
        }
        return RecordingAnalytics::Event {};
    };
    const QVariant viewed = eventOf(QStringLiteral("paywall_viewed")).value(QStringLiteral("first_order"));
    QCOMPARE(viewed.metaType(), QMetaType::fromType<bool>());
    QCOMPARE(viewed.toBool(), viewedFirstOrder);
    const QVariant continued = eventOf(QStringLiteral("continue_tapped")).value(QStringLiteral("first_order"));
    QCOMPARE(continued.metaType(), QMetaType::fromType<bool>());
    QCOMPARE(continued.toBool(), continuedFirstOrder);
}

void TestPaywallState::retryFallsBackToThe3000Card()
{
    StateRig t;
    t.rig.cloud().script("GET", QStringLiteral("/api/order/points_offer"), reply::status(503));
    QVERIFY(t.load());
    QVERIFY(t.state.loadFailed());
    QVERIFY(t.state.retryAction());
    QVERIFY(t.state.continueEnabled());

    // A placeholder card can be chosen; the retry forgets it.
    t.state.selectCard(2);
    QCOMPARE(t.state.selectedIndex(), 2);
    t.state.continueTapped();
    QVERIFY(QTest::qWaitFor([&] { return t.state.offerLoaded(); }));
    QVERIFY(!t.state.loadFailed());
    QCOMPARE(t.state.selectedIndex(), 1);
    QCOMPARE(t.rig.purchaseActions(), (QStringList { "paywall_viewed/failure", "plan_selected/10000_points" }));
    // Tapping the selected card does nothing.
    t.state.selectCard(1);
    QCOMPARE(t.rig.purchaseActions().size(), 2);
}

void TestPaywallState::onlyThePlansStepClosesOnDismiss()
{
    StateRig t;
    QSignalSpy closes(&t.state, &PaywallState::closeRequested);
    QVERIFY(t.load());
    t.state.continueTapped();
    QVERIFY(t.state.paymentStep());
    QCOMPARE(t.state.paymentTitle(), QStringLiteral("3000 点 · ¥29.90"));
    // The step's order is answered while the rig that records its events is still there.
    QTRY_VERIFY(t.state.panel()->hasOrder());
    QVERIFY(!t.state.dismissRequested());
    QCOMPARE(closes.size(), 0);

    t.state.backToPlans();
    QVERIFY(!t.state.paymentStep());
    QVERIFY(!t.state.panel());
    QVERIFY(t.state.dismissRequested());
    QCOMPARE(closes.size(), 1);
    QCOMPARE(closes.first().first().toBool(), false);
    t.state.markClosed();
    t.state.markClosed();
    QCOMPARE(t.rig.purchaseActions().filter(QStringLiteral("paywall_closed")).size(), 1);
}

// Opening and retrying overlap: the load already on its way is the one reported, once, with its
// offer (a second load is not a failed one).
void TestPaywallState::aSecondLoadWhileOneRunsReportsNothing()
{
    StateRig t;
    t.rig.orderCloud().setOfferData(offerOf({ 1000, 3000 }, true));
    t.rig.cloud().script("GET", QStringLiteral("/api/order/points_offer"), reply::hang());
    t.state.loadOffer();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    t.state.loadOffer();
    QCoreApplication::processEvents();
    QCOMPARE(t.rig.purchaseActions(), QStringList());
    QVERIFY(!t.state.loadFailed());

    t.rig.cloud().unanswered().first()->respondOk(offerOf({ 1000, 3000 }, true));
    QTRY_VERIFY(t.state.offerLoaded());
    QCOMPARE(t.rig.purchaseActions(), QStringList { "paywall_viewed" });
    QCOMPARE(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/order/points_offer")).size(), 1);
}

// Closed while its offer is on its way: a second close asks nothing more, nothing continues, and
// the late offer is not reported as viewed.
void TestPaywallState::aClosingPaywallClosesOnceAndDoesNothingMore()
{
    StateRig t;
    QSignalSpy closes(&t.state, &PaywallState::closeRequested);
    t.rig.cloud().script("GET", QStringLiteral("/api/order/points_offer"), reply::hang());
    t.state.loadOffer();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);

    t.state.closeTapped();
    QCOMPARE(closes.size(), 1);
    QCOMPARE(closes.first().first().toBool(), false);
    t.state.closeTapped();
    QVERIFY(!t.state.dismissRequested());
    QCOMPARE(closes.size(), 1);

    t.rig.cloud().unanswered().first()->respondOk(offerOf({ 1000, 3000 }));
    QTRY_VERIFY(!t.viewModel->loadPointsOffer().running());
    QCoreApplication::processEvents();
    t.state.continueTapped();
    QVERIFY(!t.state.paymentStep());
    QVERIFY(t.rig.purchaseActions().isEmpty());
}

VQ_TEST_MAIN(TestPaywallState)
#include "tst_paywall_state.moc"
