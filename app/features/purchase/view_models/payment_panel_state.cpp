#include "payment_panel_state.h"

#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace vq {

PaymentPanelState::PaymentPanelState(PurchaseViewModel &viewModel, PointsPlan plan, Clock &clock, NotificationManager &notifications,
    UrlLauncher &urlLauncher, Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_plan(std::move(plan))
    , m_clock(clock)
    , m_notifications(notifications)
    , m_urlLauncher(urlLauncher)
    , m_callbacks(std::move(callbacks))
{
    // The lifecycle listener: coming back from the browser polls at once.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                applicationResumed();
            }
        });
    }
}

PaymentPanelState::~PaymentPanelState()
{
    markGone(this);
    // Replies still on their way see a newer generation and the panel gone.
    ++m_generation;
}

void PaymentPanelState::start()
{
    m_creating = true;
    Q_EMIT changed();
    startDetached(createOrder(m_processor, m_generation), "payment order");
}

QString PaymentPanelState::text(const char *zh, const char *en) const
{
    return m_l10n.pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

void PaymentPanelState::setLanguageCode(const QString &code)
{
    const AppLocalizations next = AppLocalizations::resolve(code);
    if (next == m_l10n) {
        return;
    }
    m_l10n = next;
    Q_EMIT languageChanged();
}

bool PaymentPanelState::isPolling() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

void PaymentPanelState::startOrder(PurchaseRequestProcessor processor)
{
    dropOrder();
    m_processor = processor;
    m_creating = true;
    Q_EMIT changed();
    startDetached(createOrder(processor, m_generation), "payment order");
}

QCoro::Task<void> PaymentPanelState::createOrder(PurchaseRequestProcessor processor, quint64 generation)
{
    const ThirdPartyPurchaseSelection selection = PurchaseViewModel::thirdPartySelectionFor(m_plan, processor);
    const Result<PurchaseResponse> response = co_await guarded(this, m_viewModel.createThirdPartyOrder(selection));
    if (m_disposed || generation != m_generation) {
        co_return;
    }
    m_creating = false;
    if (response.isError()) {
        Q_EMIT changed();
        // The callback may end the paywall, and this panel with it.
        GuardedPointer<PaymentPanelState> self(this);
        if (m_callbacks.orderFailed) {
            m_callbacks.orderFailed(processor);
        }
        if (self) {
            m_notifications.showErrorToast(text("获取支付链接失败", "Failed to get payment link"));
        }
        co_return;
    }
    m_order = response.value();
    m_pollTimer = m_clock.createTimer();
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] { startDetached(poll(), "payment status poll"); });
    m_pollTimer->start(pollInterval);
    Q_EMIT changed();
    if (processor == PurchaseRequestProcessor::alipay) {
        openPayUrl();
    }
}

void PaymentPanelState::dropOrder()
{
    ++m_generation;
    m_pollTimer.reset();
    m_pollInFlight.reset();
    m_creating = false;
    m_order.reset();
    m_expired = false;
    m_confirming = false;
}

void PaymentPanelState::stopPolling()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
    }
}

void PaymentPanelState::openPayUrl()
{
    if (!m_order) {
        return;
    }
    const QUrl url(m_order->payUrl, QUrl::StrictMode);
    // Only a secure web page goes to the browser: another scheme could start any program that
    // claims it.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        m_notifications.showErrorToast(
            text("支付链接无效，已拒绝打开", "The payment link is not a secure web address and was not opened"));
        return;
    }
    if (!m_urlLauncher.openUrl(url)) {
        m_notifications.showErrorToast(text("无法打开支付链接，请复制链接后在浏览器打开",
            "Unable to open payment link. Copy the link and open it in a browser."));
    }
}

void PaymentPanelState::applicationResumed()
{
    startDetached(poll(), "payment status poll");
}

QCoro::Task<void> PaymentPanelState::poll()
{
    if (m_disposed || !m_order || !isPolling()) {
        co_return;
    }
    const quint64 generation = m_generation;
    if (m_pollInFlight == generation) {
        co_return;
    }
    m_pollInFlight = generation;
    const Result<OrderStatusResponse> answer = co_await guarded(this, m_viewModel.checkOrderStatus(m_order->orderId));
    if (m_pollInFlight == generation) {
        m_pollInFlight.reset();
    }
    if (m_disposed || generation != m_generation || answer.isError()) {
        co_return;
    }
    switch (answer.value().status) {
    case OrderStatus::success:
        settlePaid();
        break;
    case OrderStatus::refunded:
        stopPolling();
        Q_EMIT changed();
        break;
    case OrderStatus::expired:
        stopPolling();
        m_expired = true;
        Q_EMIT changed();
        break;
    case OrderStatus::pending:
    case OrderStatus::invalid:
        break;
    }
}

void PaymentPanelState::confirmPaid()
{
    startDetached(runConfirmPaid(), "payment confirmation");
}

QCoro::Task<void> PaymentPanelState::runConfirmPaid()
{
    if (m_disposed || !m_order || m_confirming) {
        co_return;
    }
    const quint64 generation = m_generation;
    m_confirming = true;
    Q_EMIT changed();
    const Result<OrderStatusResponse> answer = co_await guarded(this, m_viewModel.checkOrderStatus(m_order->orderId));
    if (m_disposed || generation != m_generation) {
        co_return;
    }
    m_confirming = false;
    Q_EMIT changed();
    if (m_paid) {
        co_return;
    }
    const OrderStatus status = answer.isOk() ? answer.value().status : OrderStatus::invalid;
    switch (status) {
    case OrderStatus::success:
        settlePaid();
        break;
    case OrderStatus::expired:
        stopPolling();
        m_expired = true;
        Q_EMIT changed();
        break;
    case OrderStatus::refunded:
        stopPolling();
        m_notifications.showErrorToast(text("订单已退款，请重新购买", "Order refunded, please buy again"));
        break;
    case OrderStatus::pending:
        m_notifications.showErrorToast(text("订单正在支付中，请稍后再试", "Order in progress, please try again later"));
        break;
    case OrderStatus::invalid:
        m_notifications.showErrorToast(text("订单状态异常，请稍后再试", "Order status abnormal, please try again later"));
        break;
    }
}

void PaymentPanelState::settlePaid()
{
    if (m_paid) {
        return;
    }
    m_paid = true;
    stopPolling();
    Q_EMIT changed();
    if (m_callbacks.paid) {
        m_callbacks.paid(m_processor);
    }
}

void PaymentPanelState::selectMethod(bool wechat)
{
    selectProcessor(wechat ? PurchaseRequestProcessor::wechat : PurchaseRequestProcessor::alipay);
}

void PaymentPanelState::selectProcessor(PurchaseRequestProcessor processor)
{
    if (m_disposed || processor == m_processor) {
        return;
    }
    QPointer<PaymentPanelState> self(this);
    if (m_callbacks.methodChanged) {
        m_callbacks.methodChanged(processor);
    }
    if (!self) {
        return;
    }
    if (m_order || m_creating) {
        startOrder(processor);
    } else {
        m_processor = processor;
        Q_EMIT changed();
    }
}

void PaymentPanelState::startNewOrder()
{
    if (m_disposed || m_paid) {
        return;
    }
    startOrder(m_processor);
}

void PaymentPanelState::reopenPayPage()
{
    if (m_order && !m_expired) {
        openPayUrl();
    }
}

void PaymentPanelState::copyPayLink()
{
    if (!m_order) {
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(m_order->payUrl);
    }
    m_notifications.showInfoToast(text("支付链接已复制", "Payment link copied"));
}

void PaymentPanelState::setPlan(const PointsPlan &plan)
{
    const bool same = plan.type == m_plan.type && plan.price == m_plan.price && plan.originalPrice == m_plan.originalPrice;
    m_plan = plan;
    if (!same) {
        dropOrder();
        Q_EMIT changed();
    }
}

void PaymentPanelState::dispose()
{
    if (m_disposed) {
        return;
    }
    dropOrder();
    m_disposed = true;
    Q_EMIT changed();
}

} // namespace vq
