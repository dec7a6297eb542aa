// The payment panel's logic over the fake cloud, with time advanced by hand: order creation per
// channel, polling every 3 s, "I have paid", expiry, and the generation that drops replies of an
// order that is no longer shown.

#include "purchase_test_rig.h"
#include "suite_main.h"

#include "purchase/view_models/payment_panel_state.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

using namespace vq;
using namespace vq::test;


namespace {

const QString statusPath = QStringLiteral("/api/order/status/{id}");
const QString subscribePath = QStringLiteral("/api/order/subscribe");

// Processes events until `done` holds, at most 5 s; wakes on each event rather than in fixed steps
// (hundreds of round trips stay fast).
template<typename F> bool spinUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

struct PanelRig {
    PanelRig()
        : viewModel(rig.viewModel())
    {
        plan.type = PurchaseRequestType::threeThousandPoints;
        plan.points = 3000;
        plan.price = 29.9;
        panel = std::make_unique<PaymentPanelState>(*viewModel, plan, rig.api.clock, toasts, browser,
            PaymentPanelState::Callbacks {
                [this](PurchaseRequestProcessor p) { paid.append(processorName(p)); },
                [this](PurchaseRequestProcessor p) { methodChanges.append(processorName(p)); },
                [this](PurchaseRequestProcessor p) { orderFailures.append(processorName(p)); },
            });
    }

    // Starts the panel and waits for its first order.
    bool startWithOrder()
    {
        panel->start();
        return QTest::qWaitFor([this] { return panel->hasOrder(); });
    }
    int statusRequests() { return int(rig.cloud().requestsTo("GET", statusPath).size()); }
    // One poll period: 3 s.
    void tick() { rig.api.clock.advance(std::chrono::milliseconds(3000)); }
    FakeOrderCloud &orders() { return rig.orderCloud(); }

    PurchaseRig rig;
    std::unique_ptr<PurchaseViewModel> viewModel;
    PointsPlan plan;
    RecordingNotifications toasts;
    RecordingBrowser browser;
    QStringList paid;
    QStringList methodChanges;
    QStringList orderFailures;
    std::unique_ptr<PaymentPanelState> panel;
};

} // namespace

class TestPaymentPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wechatOrderIsPaidByPolling();
    void pendingForTenMinutesKeepsPolling();
    void tickWhilePollIsOpenSendsNothing();
    void resumePollsAtOnce();
    void pollAnswerDecidesWhetherPollingGoesOn_data();
    void pollAnswerDecidesWhetherPollingGoesOn();
    void confirmPaidExplainsTheAnswer_data();
    void confirmPaidExplainsTheAnswer();
    void expiredCodeIsRegenerated();
    void successFromPollAndConfirmIsReportedOnce();
    void switchingChannelWhileCreatingIgnoresTheFirstOrder();
    void lateAnswerOfOldOrderNeverCountsForNewOne();
    void disposedPanelStopsPolling();
    void payPageOpensOnlySecureAddresses_data();
    void payPageOpensOnlySecureAddresses();
    void failedCreationOffersToTryAgain();
    void copyPayLink();
    void changedPlanDropsTheOrder();
    void onlyTheReturnToTheForegroundPolls_data();
    void onlyTheReturnToTheForegroundPolls();
    void resumeAsksOnlyWhileAnOrderIsFollowed_data();
    void resumeAsksOnlyWhileAnOrderIsFollowed();
    void choosingTheMethodOnShowChangesNothing();
    void switchingWhileConfirmingFreesTheConfirmation();
    void lateConfirmationOfAnOrderNoLongerShownSaysNothing_data();
    void lateConfirmationOfAnOrderNoLongerShownSaysNothing();
    void nothingStartsAfterPaymentOrDisposal_data();
    void nothingStartsAfterPaymentOrDisposal();
    void destroyedWithAPollOnItsWay();
};

void TestPaymentPanel::wechatOrderIsPaidByPolling()
{
    PanelRig t;
    t.panel->start();
    QVERIFY(t.panel->creating());
    QTRY_VERIFY(t.panel->hasOrder());
    QVERIFY(!t.panel->creating());
    QVERIFY(t.panel->isWechat());
    const auto order = t.orders().lastOrder();
    QCOMPARE(order->processor, 2);
    QCOMPARE(t.panel->payUrl(), order->payUrl);
    QVERIFY(t.browser.opened.isEmpty());
    QCOMPARE(t.statusRequests(), 0);

    // The first poll 3 s after the order, not before.
    t.rig.api.clock.advance(std::chrono::milliseconds(2999));
    QCoreApplication::processEvents();
    QCOMPARE(t.statusRequests(), 0);
    t.rig.api.clock.advance(std::chrono::milliseconds(1));
    QVERIFY(spinUntil([&] { return t.statusRequests() == 1 && !t.panel->isPollInFlight(); }));
    t.orders().setStatus(order->id, 2);
    t.tick();
    QTRY_COMPARE(t.paid, QStringList { "wechat" });
    QVERIFY(!t.panel->isPolling());
    t.tick();
    QTest::qWait(50);
    QCOMPARE(t.statusRequests(), 2);
}

void TestPaymentPanel::pendingForTenMinutesKeepsPolling()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    for (int i = 1; i <= 200; ++i) {
        t.tick();
        QVERIFY(spinUntil([&] { return t.statusRequests() == i && !t.panel->isPollInFlight(); }));
    }
    QVERIFY(t.paid.isEmpty());
    t.orders().setStatus(t.panel->orderId(), 2);
    t.tick();
    QTRY_COMPARE(t.paid.size(), 1);
}

void TestPaymentPanel::tickWhilePollIsOpenSendsNothing()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.tick();
    QTRY_COMPARE(t.statusRequests(), 1);
    t.tick();
    t.panel->applicationResumed();
    t.tick();
    QTest::qWait(50);
    QCOMPARE(t.statusRequests(), 1);

    t.rig.cloud().unanswered().first()->respondOk(QJsonObject { { "status", 1 } });
    QVERIFY(spinUntil([&] { return !t.panel->isPollInFlight(); }));
    t.tick();
    QTRY_COMPARE(t.statusRequests(), 2);
}

void TestPaymentPanel::resumePollsAtOnce()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.orders().setStatus(t.panel->orderId(), 2);
    t.panel->applicationResumed();
    QTRY_COMPARE(t.paid, QStringList { "wechat" });
}

void TestPaymentPanel::pollAnswerDecidesWhetherPollingGoesOn_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stillPolling");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<bool>("expired");
    QTest::newRow("pending") << 1 << true << false << false;
    QTest::newRow("success") << 2 << false << true << false;
    QTest::newRow("refunded") << 3 << false << false << false;
    QTest::newRow("expired") << 4 << false << false << true;
    QTest::newRow("unknown status") << 9 << true << false << false;
}

// What one poll's answer does: success, refunded and expired end the polling; pending and an
// unknown status poll on. No poll says anything.
void TestPaymentPanel::pollAnswerDecidesWhetherPollingGoesOn()
{
    QFETCH(int, status);
    QFETCH(bool, stillPolling);
    QFETCH(bool, paid);
    QFETCH(bool, expired);
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.orders().scriptStatus(t.panel->orderId(), { QJsonValue(status) });
    t.tick();
    QVERIFY(spinUntil([&] { return t.statusRequests() == 1 && !t.panel->isPollInFlight(); }));
    QCOMPARE(t.panel->isPolling(), stillPolling);
    QCOMPARE(t.paid, paid ? QStringList { "wechat" } : QStringList());
    QCOMPARE(t.panel->expired(), expired);
    QVERIFY(t.toasts.errorToasts.isEmpty());
    t.tick();
    QVERIFY(spinUntil([&] { return !t.panel->isPollInFlight(); }));
    QCoreApplication::processEvents();
    QCOMPARE(t.statusRequests(), stillPolling ? 2 : 1);
}

void TestPaymentPanel::confirmPaidExplainsTheAnswer_data()
{
    QTest::addColumn<QJsonValue>("status");
    // "paid", "expired", or the error toast.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("stillPolling");

    QTest::newRow("pending") << QJsonValue(1) << "订单正在支付中，请稍后再试" << true;
    QTest::newRow("success") << QJsonValue(2) << "paid" << false;
    QTest::newRow("refunded") << QJsonValue(3) << "订单已退款，请重新购买" << false;
    QTest::newRow("expired") << QJsonValue(4) << "expired" << false;
    QTest::newRow("unknown status") << QJsonValue(9) << "订单状态异常，请稍后再试" << true;
    QTest::newRow("status as text") << QJsonValue("2") << "订单状态异常，请稍后再试" << true;
    QTest::newRow("status missing") << QJsonValue(QJsonValue::Undefined) << "订单状态异常，请稍后再试" << true;
}

void TestPaymentPanel::confirmPaidExplainsTheAnswer()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, outcome);
    QFETCH(bool, stillPolling);
    PanelRig t;
    QVERIFY(t.startWithOrder());
    if (status.isUndefined()) {
        t.rig.cloud().script("GET", statusPath, reply::ok(QJsonObject { { "state", 2 } }));
    } else {
        t.orders().scriptStatus(t.panel->orderId(), { status });
    }

    t.panel->confirmPaid();
    QVERIFY(t.panel->confirming());
    QTRY_VERIFY(!t.panel->confirming());
    if (outcome == QLatin1String("paid")) {
        QCOMPARE(t.paid, QStringList { "wechat" });
    } else if (outcome == QLatin1String("expired")) {
        QVERIFY(t.panel->expired());
        QVERIFY(t.paid.isEmpty());
    } else {
        QCOMPARE(t.toasts.errorToasts, QStringList { outcome });
        QVERIFY(t.paid.isEmpty());
    }
    QCOMPARE(t.panel->isPolling(), stillPolling);
}

void TestPaymentPanel::expiredCodeIsRegenerated()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    const QString first = t.panel->orderId();
    t.orders().setStatus(first, 4);
    t.tick();
    QTRY_VERIFY(t.panel->expired());
    QVERIFY(!t.panel->isPolling());

    t.panel->startNewOrder();
    QVERIFY(t.panel->creating());
    QVERIFY(!t.panel->expired());
    QTRY_VERIFY(t.panel->hasOrder());
    QVERIFY(t.panel->orderId() != first);
    QCOMPARE(t.orders().lastOrder()->processor, 2);
    QVERIFY(t.panel->isPolling());
}

void TestPaymentPanel::successFromPollAndConfirmIsReportedOnce()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.orders().setStatus(t.panel->orderId(), 2);
    t.tick();
    t.panel->confirmPaid();
    QTRY_COMPARE(t.statusRequests(), 2);
    QTRY_VERIFY(!t.panel->confirming());
    QTest::qWait(50);
    QCOMPARE(t.paid, QStringList { "wechat" });
    QVERIFY(t.toasts.errorToasts.isEmpty());
}

void TestPaymentPanel::switchingChannelWhileCreatingIgnoresTheFirstOrder()
{
    PanelRig t;
    t.rig.cloud().script("POST", subscribePath, reply::hang());
    t.panel->start();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);

    t.panel->selectProcessor(PurchaseRequestProcessor::alipay);
    QCOMPARE(t.methodChanges, QStringList { "alipay" });
    QVERIFY(t.panel->creating());
    QTRY_VERIFY(t.panel->hasOrder());
    const auto alipay = t.orders().lastOrder();
    QCOMPARE(alipay->processor, 1);
    QCOMPARE(t.panel->orderId(), alipay->id);
    QCOMPARE(t.browser.opened, QList<QUrl> { QUrl(alipay->payUrl) });

    // The first (WeChat Pay) order answers late: nothing changes.
    t.rig.cloud().unanswered().first()->respondOk(
        QJsonObject { { "pay_url", "https://pay.fake.test/wechat/late" }, { "order", "late-order" } });
    QTest::qWait(100);
    QCOMPARE(t.panel->orderId(), alipay->id);
    QVERIFY(!t.panel->isWechat());
    QCOMPARE(t.browser.opened.size(), 1);
}

void TestPaymentPanel::lateAnswerOfOldOrderNeverCountsForNewOne()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    const QString first = t.panel->orderId();
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.tick();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);

    t.panel->selectMethod(false);
    QTRY_VERIFY(t.panel->hasOrder());
    QVERIFY(t.panel->orderId() != first);
    // The old order's poll answers "paid" after the new order is shown.
    t.rig.cloud().unanswered().first()->respondOk(QJsonObject { { "status", 2 } });
    QTest::qWait(100);
    QVERIFY(t.paid.isEmpty());
    QVERIFY(!t.panel->paid());
    // The new order's own poll runs at once (the old one's mark does not block it).
    t.tick();
    QTRY_COMPARE(t.statusRequests(), 2);
    QCOMPARE(t.rig.cloud().requestsTo("GET", statusPath).last().pathParams.value("id"), t.panel->orderId());
}

void TestPaymentPanel::disposedPanelStopsPolling()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.tick();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    t.panel->dispose();
    QVERIFY(!t.panel->isPolling());
    t.rig.cloud().unanswered().first()->respondOk(QJsonObject { { "status", 2 } });
    for (int i = 0; i < 3; ++i) {
        t.tick();
    }
    QTest::qWait(100);
    QCOMPARE(t.statusRequests(), 1);
    QVERIFY(t.paid.isEmpty());
    QCOMPARE(t.rig.api.clock.activeTimerCount(), 0);
}

void TestPaymentPanel::payPageOpensOnlySecureAddresses_data()
{
    QTest::addColumn<QString>("payUrl");
    QTest::addColumn<bool>("browserAccepts");
    // Empty: the page opened without a message.
    QTest::addColumn<QString>("toast");

    QTest::newRow("https") << "https://pay.fake.test/alipay/1?sign=a%2Bb" << true << "";
    QTest::newRow("browser refuses") << "https://pay.fake.test/alipay/1" << false << "无法打开支付链接，请复制链接后在浏览器打开";
    QTest::newRow("http") << "http://pay.fake.test/alipay/1" << true << "支付链接无效，已拒绝打开";
    QTest::newRow("file") << "file:///C:/Windows/System32/calc.exe" << true << "支付链接无效，已拒绝打开";
    QTest::newRow("script") << "javascript:alert(1)" << true << "支付链接无效，已拒绝打开";
    QTest::newRow("custom scheme") << "alipays://platformapi/startapp" << true << "支付链接无效，已拒绝打开";
    QTest::newRow("no host") << "https:///path" << true << "支付链接无效，已拒绝打开";
}

void TestPaymentPanel::payPageOpensOnlySecureAddresses()
{
    QFETCH(QString, payUrl);
    QFETCH(bool, browserAccepts);
    QFETCH(QString, toast);
    PanelRig t;
    t.browser.accepts = browserAccepts;
    t.orders().setNextPayUrl(payUrl);
    t.panel->selectMethod(false);
    QCOMPARE(t.panel->creating(), false);
    t.panel->startNewOrder();
    QTRY_VERIFY(t.panel->hasOrder());

    const bool secure = toast.isEmpty() || !browserAccepts;
    QCOMPARE(t.browser.opened.size(), secure ? 1 : 0);
    if (secure) {
        QCOMPARE(t.browser.opened.first().toString(QUrl::FullyEncoded), payUrl);
    }
    QCOMPARE(t.toasts.errorToasts, toast.isEmpty() ? QStringList() : QStringList { toast });
    // The order stays and is still followed.
    QVERIFY(t.panel->isPolling());
    t.panel->reopenPayPage();
    QCOMPARE(t.browser.opened.size(), secure ? 2 : 0);
}

void TestPaymentPanel::failedCreationOffersToTryAgain()
{
    PanelRig t;
    t.rig.cloud().script("POST", subscribePath, reply::businessError(500001, QStringLiteral("busy")));
    t.panel->start();
    QTRY_COMPARE(t.orderFailures, QStringList { "wechat" });
    QVERIFY(!t.panel->creating());
    QVERIFY(!t.panel->hasOrder());
    QCOMPARE(t.toasts.errorToasts, QStringList { "获取支付链接失败" });
    QVERIFY(!t.panel->isPolling());

    t.panel->startNewOrder();
    QTRY_VERIFY(t.panel->hasOrder());
    QVERIFY(t.panel->isPolling());
}

void TestPaymentPanel::copyPayLink()
{
    PanelRig t;
    t.panel->setLanguageCode(QStringLiteral("en"));
    QVERIFY(t.startWithOrder());
    t.panel->copyPayLink();
    QCOMPARE(QGuiApplication::clipboard()->text(), t.panel->payUrl());
    QCOMPARE(t.toasts.infoToasts, QStringList { "Payment link copied" });
}

void TestPaymentPanel::changedPlanDropsTheOrder()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    PointsPlan samePlan = t.plan;
    t.panel->setPlan(samePlan);
    QVERIFY(t.panel->hasOrder());

    PointsPlan cheaper = t.plan;
    cheaper.price = 19.9;
    t.panel->setPlan(cheaper);
    QVERIFY(!t.panel->hasOrder());
    QVERIFY(!t.panel->isPolling());
    QCOMPARE(t.orders().orderIds().size(), 1);
}

void TestPaymentPanel::onlyTheReturnToTheForegroundPolls_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("polls");
    QTest::newRow("active") << int(Qt::ApplicationActive) << 1;
    QTest::newRow("inactive") << int(Qt::ApplicationInactive) << 0;
    QTest::newRow("hidden") << int(Qt::ApplicationHidden) << 0;
    QTest::newRow("suspended") << int(Qt::ApplicationSuspended) << 0;
}

// Back from the browser (the application active again) the order is asked for at once; leaving
// the application asks nothing.
void TestPaymentPanel::onlyTheReturnToTheForegroundPolls()
{
    QFETCH(int, state);
    QFETCH(int, polls);
    PanelRig t;
    QVERIFY(t.startWithOrder());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationState(state));
    QVERIFY(spinUntil([&] { return !t.panel->isPollInFlight(); }));
    QCoreApplication::processEvents();
    QCOMPARE(t.statusRequests(), polls);
}

void TestPaymentPanel::resumeAsksOnlyWhileAnOrderIsFollowed_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("order still being created") << "creating";
    QTest::newRow("order paid") << "paid";
    QTest::newRow("order expired") << "expired";
    QTest::newRow("panel disposed") << "disposed";
}

// A return to the foreground asks for the order's status only while one is followed.
void TestPaymentPanel::resumeAsksOnlyWhileAnOrderIsFollowed()
{
    QFETCH(QString, when);
    PanelRig t;
    int polls = 0;
    if (when == QLatin1String("creating")) {
        t.rig.cloud().script("POST", subscribePath, reply::hang());
        t.panel->start();
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    } else {
        QVERIFY(t.startWithOrder());
        if (when == QLatin1String("disposed")) {
            t.panel->dispose();
        } else {
            t.orders().setStatus(t.panel->orderId(), when == QLatin1String("paid") ? 2 : 4);
            t.tick();
            QTRY_VERIFY(!t.panel->isPolling());
            polls = 1;
        }
    }
    t.panel->applicationResumed();
    QCoreApplication::processEvents();
    QVERIFY(spinUntil([&] { return !t.panel->isPollInFlight(); }));
    QCOMPARE(t.statusRequests(), polls);
    QCOMPARE(t.paid.size(), when == QLatin1String("paid") ? 1 : 0);
}

// Tapping the method already on show starts no order and reports no change.
void TestPaymentPanel::choosingTheMethodOnShowChangesNothing()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    const QString order = t.panel->orderId();
    t.panel->selectMethod(true);
    QVERIFY(!t.panel->creating());
    QCOMPARE(t.panel->orderId(), order);
    QCOMPARE(t.orders().orderIds().size(), 1);
    QVERIFY(t.methodChanges.isEmpty());
}

// "我已完成支付" on its way when the method changes: the new order's step is not left busy, and
// its own confirmation answers.
void TestPaymentPanel::switchingWhileConfirmingFreesTheConfirmation()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.panel->confirmPaid();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    QVERIFY(t.panel->confirming());

    t.panel->selectMethod(false);
    QVERIFY(!t.panel->confirming());
    QTRY_VERIFY(t.panel->hasOrder());
    QVERIFY(!t.panel->confirming());
    t.orders().setStatus(t.panel->orderId(), 2);
    t.panel->confirmPaid();
    QTRY_COMPARE(t.paid, QStringList { "alipay" });
}

void TestPaymentPanel::lateConfirmationOfAnOrderNoLongerShownSaysNothing_data()
{
    QTest::addColumn<bool>("disposed");
    QTest::addColumn<int>("status");
    QTest::newRow("another method chosen, pending") << false << 1;
    QTest::newRow("another method chosen, paid") << false << 2;
    QTest::newRow("panel gone, refunded") << true << 3;
}

// "我已支付" asked about an order the panel no longer shows (another method chosen while the
// answer was on its way, or the panel disposed): the answer neither toasts nor counts as paid.
void TestPaymentPanel::lateConfirmationOfAnOrderNoLongerShownSaysNothing()
{
    QFETCH(bool, disposed);
    QFETCH(int, status);
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.panel->confirmPaid();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    Exchange *held = t.rig.cloud().unanswered().first();
    if (disposed) {
        t.panel->dispose();
    } else {
        t.panel->selectMethod(false);
        QTRY_VERIFY(t.panel->hasOrder());
    }

    held->respondOk(QJsonObject { { "status", status } });
    // Taken by the panel once its client holds no reply any more.
    QTRY_VERIFY(t.rig.api.network.findChildren<QNetworkReply *>().isEmpty());
    QCOMPARE(t.toasts.errorToasts, QStringList {});
    QCOMPARE(t.paid, QStringList {});
    QVERIFY(!t.panel->confirming());
}

void TestPaymentPanel::nothingStartsAfterPaymentOrDisposal_data()
{
    QTest::addColumn<bool>("paid");
    QTest::newRow("paid") << true;
    QTest::newRow("disposed") << false;
}

// Once paid, or once the panel has gone, neither "重新生成" nor a method creates an order.
void TestPaymentPanel::nothingStartsAfterPaymentOrDisposal()
{
    QFETCH(bool, paid);
    PanelRig t;
    QVERIFY(t.startWithOrder());
    if (paid) {
        t.orders().setStatus(t.panel->orderId(), 2);
        t.panel->applicationResumed();
        QTRY_COMPARE(t.paid.size(), 1);
    } else {
        t.panel->dispose();
    }
    t.panel->startNewOrder();
    QVERIFY(!t.panel->creating());
    if (!paid) {
        t.panel->selectMethod(false);
        QVERIFY(!t.panel->creating());
        QVERIFY(t.methodChanges.isEmpty());
    }
    QCoreApplication::processEvents();
    QCOMPARE(t.orders().orderIds().size(), 1);
    QVERIFY(t.orderFailures.isEmpty());
}

// The panel goes while its poll is on the way: the late "paid" reports nothing.
void TestPaymentPanel::destroyedWithAPollOnItsWay()
{
    PanelRig t;
    QVERIFY(t.startWithOrder());
    t.rig.cloud().script("GET", statusPath, reply::hang());
    t.tick();
    QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
    t.panel.reset();
    t.rig.cloud().unanswered().first()->respondOk(QJsonObject { { "status", 2 } });
    QTest::qWait(50);
    QVERIFY(t.paid.isEmpty());
}

VQ_TEST_MAIN(TestPaymentPanel)
#include "tst_payment_panel.moc"
