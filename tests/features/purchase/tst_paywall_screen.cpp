// The paywall on screen over the fake cloud: plans, the WeChat Pay code read back from the
// window's pixels, payment by polling, expiry, "I have paid", the dialog's close rules, a failed
// offer, and the analytics events at the collector.

#include "paywall_harness.h"
#include "suite_main.h"

#include "qml/accessibility/modal_reach.h"
#include "qml_modules.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// The pixels of `item`'s area on screen in the error toasts' red (0xFFF44336), within a few steps:
// a toast drawn under a dialog's dimmed barrier has none.
int errorRedPixels(QQuickView &view, QQuickItem *item)
{
    const QImage window = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = window.devicePixelRatio();
    const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    int count = 0;
    for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y) {
        for (int x = int(area.left() * ratio); x < int(area.right() * ratio); ++x) {
            const QColor pixel = window.pixelColor(x, y);
            if (std::abs(pixel.red() - 0xF4) <= 12 && std::abs(pixel.green() - 0x43) <= 12 && std::abs(pixel.blue() - 0x36) <= 12) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

class TestPaywallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void wechatPurchaseCompletes_data();
    void wechatPurchaseCompletes();
    void expiredCodeIsRegenerated();
    void confirmWhilePendingExplains();
    void paymentStepIgnoresEscapeAndBarrier();
    void plansStepClosesOnEscape();
    void aPaywallOutlivingItsPresenterTellsOfNoPurchase();
    void failedOfferOffersRetry();
    void selectionAndBackKeepTheCard();
    void homeStandInOpensPaywall();
    void alipayOpensTheSecurePageOnly();
    void keyboardChoosesAndContinues();
    void failedOrderIsReported();
    void toastsShowOverThePaymentStep();

private:
    // Opens the paywall and waits for the loaded offer.
    static QQuickItem *openLoaded(PaywallHarness &h, std::shared_ptr<PaywallOutcome> &outcome)
    {
        outcome = h.open();
        if (!h.waitFor("paywall-dialog")) {
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return h.paywall() && h.paywall()->offerLoaded(); })) {
            return nullptr;
        }
        return h.item("paywall-dialog");
    }
    // Continues with the selected card and waits for the order's QR code.
    static bool continueToCode(PaywallHarness &h)
    {
        h.click(h.item("paywall-continue"));
        return QTest::qWaitFor([&] { return h.paywall()->panel() && h.paywall()->panel()->hasOrder() && h.item("payment-qr"); });
    }
};

void TestPaywallScreen::wechatPurchaseCompletes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("desktop") << kDesktopWindow;
    QTest::newRow("phone") << kPhoneWindow;
}

void TestPaywallScreen::wechatPurchaseCompletes()
{
    QFETCH(QSize, size);
    PaywallHarness h(size);
    h.rig.api.context.enterScreen(QStringLiteral("settings"));
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));

    // The 3000 card is preselected.
    QVERIFY(h.item("plan-card-1")->property("selected").toBool());
    QVERIFY(!h.item("plan-card-0")->property("selected").toBool());
    QCOMPARE(h.rig.api.context.screen(), std::optional<QString>(QStringLiteral("paywall")));
    QCOMPARE(h.rig.api.context.screenSection(), std::optional<QString>(QStringLiteral("settings")));

    QVERIFY(continueToCode(h));
    QCOMPARE(h.item("paywall-payment-title")->property("text").toString(), QStringLiteral("3000 点 · ¥29.90"));
    const auto order = h.rig.orderCloud().lastOrder();
    QCOMPARE(order->processor, 2);
    QTRY_COMPARE(h.decodeQrOnScreen(), order->payUrl);

    h.rig.orderCloud().setStatus(order->id, 2);
    h.tick();
    QTRY_VERIFY(outcome->done);
    QVERIFY(outcome->purchased);
    QCOMPARE(h.toasts(), QStringList { "购买成功！感谢您的支持" });
    QTRY_VERIFY(!h.item("paywall-dialog"));
    QCOMPARE(h.rig.points(), 3000);

    const QStringList expected { "paywall_viewed", "continue_tapped", "payment_method_selected", "payment_started",
        "payment_start_result", "purchase_succeeded" };
    QTRY_COMPARE(h.collectedPurchaseActions().join(","), expected.join(","));
    QCOMPARE(h.collectedPurchaseActions(), expected);
    const auto screens = h.rig.cloud().area<FakeAnalyticsCollector>().eventsNamed(QStringLiteral("screen_viewed"));
    QCOMPARE(screens.size(), 1);
    QCOMPARE(screens.first().value("data").toObject().value("screen").toString(), QStringLiteral("paywall"));
    QCOMPARE(screens.first().value("data").toObject().value("previous_screen").toString(), QStringLiteral("settings"));
    for (const QJsonObject &event : h.rig.cloud().area<FakeAnalyticsCollector>().eventsNamed(QStringLiteral("purchase_action"))) {
        QCOMPARE(event.value("data").toObject().value("screen").toString(), QStringLiteral("paywall"));
        QCOMPARE(event.value("data").toObject().value("source").toString(), QStringLiteral("settings"));
    }
    // The analytics context is back where it was.
    QCOMPARE(h.rig.api.context.screen(), std::optional<QString>(QStringLiteral("settings")));
    QCOMPARE(h.rig.api.context.screenSection(), std::nullopt);
}

void TestPaywallScreen::expiredCodeIsRegenerated()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    QVERIFY(continueToCode(h));
    const QString first = h.rig.orderCloud().lastOrder()->id;

    h.rig.orderCloud().setStatus(first, 4);
    h.tick();
    QQuickItem *expired = h.waitFor("payment-qr-expired");
    QVERIFY(expired);
    QVERIFY(!h.item("payment-qr"));
    QVERIFY(!h.item("payment-confirm-paid"));
    h.click(h.item("payment-regenerate"));
    QTRY_VERIFY(h.item("payment-qr"));
    const auto second = h.rig.orderCloud().lastOrder();
    QVERIFY(second->id != first);
    QTRY_COMPARE(h.decodeQrOnScreen(), second->payUrl);
    QVERIFY(!outcome->done);
}

void TestPaywallScreen::confirmWhilePendingExplains()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    QVERIFY(continueToCode(h));

    h.click(h.item("payment-confirm-paid"));
    QTRY_COMPARE(h.toasts(), QStringList { "订单正在支付中，请稍后再试" });
    QVERIFY(h.paywall()->panel()->isPolling());
    QVERIFY(!outcome->done);
}

void TestPaywallScreen::paymentStepIgnoresEscapeAndBarrier()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    QVERIFY(continueToCode(h));

    QTest::keyClick(&h.view, Qt::Key_Escape);
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::qWait(100);
    QVERIFY(h.item("paywall-dialog"));
    QVERIFY(!outcome->done);

    h.click(h.item("paywall-payment-close"));
    QTRY_VERIFY(outcome->done);
    QVERIFY(!outcome->purchased);
    QTRY_VERIFY(h.collectedPurchaseActions().endsWith(QStringLiteral("paywall_closed")));
    QTRY_COMPARE(h.collectedPurchaseActions().mid(h.collectedPurchaseActions().size() - 2),
        (QStringList { "purchase_cancelled", "paywall_closed" }));
    // The poll of the closed paywall's order has stopped.
    const int polls = int(h.rig.cloud().requestsTo("GET", QStringLiteral("/api/order/status/{id}")).size());
    h.tick();
    h.tick();
    QTest::qWait(100);
    QCOMPARE(int(h.rig.cloud().requestsTo("GET", QStringLiteral("/api/order/status/{id}")).size()), polls);
    QCOMPARE(h.rig.api.clock.activeTimerCount(), 0);
}

void TestPaywallScreen::plansStepClosesOnEscape()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));

    QTest::keyClick(&h.view, Qt::Key_Escape);
    QTRY_VERIFY(outcome->done);
    QVERIFY(!outcome->purchased);
    QTRY_COMPARE(h.collectedPurchaseActions(), (QStringList { "paywall_viewed", "paywall_closed" }));
}

// The presenter goes (as at the application's end) while its paywall is still open: the page
// lives on, and when it then closes with a purchase, whoever waited hears that nothing was bought
// (nobody is left to restore the presenter's analytics screen or to have its purchase counted).
void TestPaywallScreen::aPaywallOutlivingItsPresenterTellsOfNoPurchase()
{
    PaywallHarness h;
    auto presenter = std::make_unique<DialogPaywallPresenter>(
        DialogPaywallPresenter::Services { h.analytics, h.rig.orders, h.rig.api.context, h.rig.api.clock, h.notifications, h.browser });
    auto outcome = std::make_shared<PaywallOutcome>();
    auto run = [](PaywallPresenter &presenter, Navigator &navigator, std::shared_ptr<PaywallOutcome> outcome) -> QCoro::Task<void> {
        outcome->purchased = co_await presenter.showPaywall(navigator, QStringLiteral("settings"));
        outcome->done = true;
    };
    startDetached(run(*presenter, h.router, outcome), "test paywall");
    QVERIFY(h.waitFor("paywall-dialog"));
    QTRY_VERIFY(h.paywall() && h.paywall()->offerLoaded());
    QVERIFY(continueToCode(h));
    presenter.reset();

    h.rig.orderCloud().setStatus(h.rig.orderCloud().lastOrder()->id, 2);
    h.tick();
    QTRY_VERIFY(outcome->done);
    QVERIFY(!outcome->purchased);
    QTRY_VERIFY(!h.item("paywall-dialog"));
}

void TestPaywallScreen::failedOfferOffersRetry()
{
    PaywallHarness h;
    h.rig.cloud().script("GET", QStringLiteral("/api/order/points_offer"), reply::status(500));
    auto outcome = h.open();
    QQuickItem *failed = h.waitFor("paywall-load-failed");
    QVERIFY(failed);
    QCOMPARE(failed->property("text").toString(), QStringLiteral("加载产品失败"));
    QQuickItem *button = h.item("paywall-continue");
    QCOMPARE(button->property("text").toString(), QStringLiteral("重试"));
    // The placeholder cards stay, with a grey bar for the price.
    QVERIFY(h.item("plan-card-2"));
    QVERIFY(h.item("plan-price-placeholder"));

    h.click(button);
    QTRY_VERIFY(h.paywall()->offerLoaded());
    QCOMPARE(button->property("text").toString(), QStringLiteral("继续"));
    QVERIFY(!h.item("paywall-load-failed"));
    QVERIFY(h.item("plan-card-1")->property("selected").toBool());
    QTRY_COMPARE(h.collectedPurchaseActions(), QStringList { "paywall_viewed" });
    const auto viewed = h.rig.cloud().area<FakeAnalyticsCollector>().eventsNamed(QStringLiteral("purchase_action")).first();
    QCOMPARE(viewed.value("data").toObject().value("result").toString(), QStringLiteral("failure"));
}

void TestPaywallScreen::selectionAndBackKeepTheCard()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));

    h.click(h.item("plan-card-2"));
    QTRY_VERIFY(h.item("plan-card-2")->property("selected").toBool());
    h.click(h.item("plan-card-2"));
    QVERIFY(continueToCode(h));
    QCOMPARE(h.rig.orderCloud().lastOrder()->type, QStringLiteral("10000_points"));
    QCOMPARE(h.rig.orderCloud().lastOrder()->discount, QStringLiteral("first_payment"));

    h.click(h.item("paywall-back"));
    QTRY_VERIFY(h.item("paywall-plans-step"));
    QVERIFY(h.item("plan-card-2")->property("selected").toBool());
    QTRY_COMPARE(h.collectedPurchaseActions(),
        (QStringList { "paywall_viewed", "plan_selected", "continue_tapped", "payment_method_selected", "payment_started",
            "payment_start_result", "purchase_cancelled" }));
    QCOMPARE(h.rig.api.clock.activeTimerCount(), 0);
}

void TestPaywallScreen::homeStandInOpensPaywall()
{
    // Home's points pill (a narrow window) opens the paywall.
    PaywallHarness h(QSize(390, 844));
    h.click(h.waitFor("home-points-pill"));
    QTRY_VERIFY(h.paywall() && h.paywall()->offerLoaded());
    QCOMPARE(h.rig.api.context.screenSection(), std::optional<QString>(QStringLiteral("home_balance")));
    // The page beneath stays drawn behind the barrier.
    QVERIFY(h.item("home-screen"));
    h.click(h.item("paywall-close"));
    QTRY_VERIFY(!h.item("paywall-dialog"));
    QVERIFY(h.item("home-points-pill"));
}

void TestPaywallScreen::alipayOpensTheSecurePageOnly()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    QVERIFY(continueToCode(h));
    const QString wechatOrder = h.rig.orderCloud().lastOrder()->id;

    h.click(h.item("payment-method-alipay"));
    QTRY_VERIFY(h.item("payment-alipay"));
    const auto alipay = h.rig.orderCloud().lastOrder();
    QVERIFY(alipay->id != wechatOrder);
    QCOMPARE(alipay->processor, 1);
    QCOMPARE(h.browser.opened, QList<QUrl> { QUrl(alipay->payUrl) });
    QVERIFY(!h.item("payment-qr"));
    h.click(h.item("payment-reopen"));
    QCOMPARE(h.browser.opened.size(), 2);

    // A page that is not https is never opened, and the user is told.
    h.rig.orderCloud().setNextPayUrl(QStringLiteral("http://pay.fake.test/alipay/plain"));
    h.click(h.item("payment-method-wechat"));
    QTRY_VERIFY(h.item("payment-qr"));
    h.rig.orderCloud().setNextPayUrl(QStringLiteral("http://pay.fake.test/alipay/plain"));
    h.click(h.item("payment-method-alipay"));
    QTRY_COMPARE(h.toasts(), QStringList { "支付链接无效，已拒绝打开" });
    QCOMPARE(h.browser.opened.size(), 2);
    QVERIFY(!outcome->done);
}

// Tab reaches the cards and the continue button; Space acts on the one in focus.
void TestPaywallScreen::keyboardChoosesAndContinues()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));

    auto focused = [&h](const char *name) { return h.item(name) && h.item(name)->hasActiveFocus(); };
    for (int i = 0; i < 8 && !focused("plan-card-0"); ++i) {
        QTest::keyClick(&h.view, Qt::Key_Tab);
    }
    QVERIFY(focused("plan-card-0"));
    QTest::keyClick(&h.view, Qt::Key_Space);
    QTRY_VERIFY(h.item("plan-card-0")->property("selected").toBool());
    for (int i = 0; i < 8 && !focused("paywall-continue"); ++i) {
        QTest::keyClick(&h.view, Qt::Key_Tab);
    }
    QVERIFY(focused("paywall-continue"));
    QTest::keyClick(&h.view, Qt::Key_Space);
    QTRY_VERIFY(h.item("payment-qr"));
    QCOMPARE(h.rig.orderCloud().lastOrder()->type, QStringLiteral("1000_points"));
}

// An order the cloud refuses: the collector hears "purchase_failed" for WeChat Pay with the result
// "order_failed"; nothing is bought.
void TestPaywallScreen::failedOrderIsReported()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    h.rig.cloud().script("POST", QStringLiteral("/api/order/subscribe"), reply::businessError(500001, QStringLiteral("busy")));
    h.click(h.item("paywall-continue"));
    QTRY_VERIFY(h.collectedPurchaseActions().contains(QStringLiteral("purchase_failed")));
    const QJsonObject failed = h.lastPurchaseAction(QStringLiteral("purchase_failed"));
    QCOMPARE(failed.value(QStringLiteral("result")).toString(), QStringLiteral("order_failed"));
    QCOMPARE(failed.value(QStringLiteral("payment_method")).toString(), QStringLiteral("wechat"));
    QVERIFY(!h.rig.orderCloud().lastOrder());
    QVERIFY(!outcome->done);
}

// The payment step cannot be closed: the messages of its orders show over it, not under its
// barrier. Nothing modal lies over a toast, and the error toast's red reaches the screen undimmed.
void TestPaywallScreen::toastsShowOverThePaymentStep()
{
    PaywallHarness h;
    std::shared_ptr<PaywallOutcome> outcome;
    QVERIFY(openLoaded(h, outcome));
    h.rig.cloud().script("POST", QStringLiteral("/api/order/subscribe"), reply::businessError(500001, QStringLiteral("busy")));
    h.click(h.item("paywall-continue"));
    QTRY_COMPARE(h.toasts(), QStringList { "获取支付链接失败" });
    QQuickItem *toast = nullptr;
    QTRY_VERIFY((toast = h.item("toast")) && toast->opacity() == 1.0);
    QVERIFY(h.item("paywall-dialog"));
    QTRY_VERIFY2(errorRedPixels(h.view, toast) >= 20, qPrintable(QString::number(errorRedPixels(h.view, toast))));
    QVERIFY2(!outOfModalReach(toast), "the toast lies under the paywall");

    // The next order's link, copied: said over the dialog too.
    h.rig.api.clock.advance(std::chrono::milliseconds(3000));
    QTRY_VERIFY(h.toasts().isEmpty());
    h.click(h.item("payment-start-order"));
    QTRY_VERIFY(h.item("payment-qr"));
    h.click(h.item("payment-copy-link"));
    QTRY_COMPARE(h.toasts(), QStringList { "支付链接已复制" });
    QTRY_VERIFY((toast = h.item("toast")) && toast->opacity() == 1.0);
    QVERIFY2(!outOfModalReach(toast), "the toast lies under the paywall");
    QVERIFY(!outcome->done);
}

VQ_TEST_MAIN(TestPaywallScreen)
#include "tst_paywall_screen.moc"
