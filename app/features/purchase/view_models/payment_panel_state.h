#pragma once

#include "purchase_view_model.h"

#include "l10n/app_localizations.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class NotificationManager;
class UrlLauncher;

// The payment step for one plan (the logic of the payment panel): creates the order for the
// chosen channel at once, shows the WeChat Pay code or opens the Alipay page, polls the order
// every 3 s until it is paid, refunded or expired, answers "I have paid" and reports the payment
// once. Every order has a generation: a new order, a channel switch or the panel's end raise it,
// and a reply of an older generation changes nothing. Polling lives exactly as long as the
// current order of this panel.
class PaymentPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the paywall for its payment step")
    Q_PROPERTY(bool wechat READ isWechat NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY changed)
    Q_PROPERTY(QString payUrl READ payUrl NOTIFY changed)
    Q_PROPERTY(QString orderId READ orderId NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageChanged)

public:
    static constexpr std::chrono::milliseconds pollInterval { 3'000 };

    struct Callbacks {
        std::function<void(PurchaseRequestProcessor)> paid;
        std::function<void(PurchaseRequestProcessor)> methodChanged;
        std::function<void(PurchaseRequestProcessor)> orderFailed;
    };

    PaymentPanelState(PurchaseViewModel &viewModel, PointsPlan plan, Clock &clock, NotificationManager &notifications,
        UrlLauncher &urlLauncher, Callbacks callbacks, QObject *parent = nullptr);
    ~PaymentPanelState() override;

    // Creates the first order (WeChat Pay). Separate from the constructor so that its owner is
    // wired before the first reply.
    void start();

    [[nodiscard]] PurchaseRequestProcessor processor() const { return m_processor; }
    [[nodiscard]] bool isWechat() const { return m_processor == PurchaseRequestProcessor::wechat; }
    [[nodiscard]] bool creating() const { return m_creating; }
    [[nodiscard]] bool hasOrder() const { return m_order.has_value(); }
    [[nodiscard]] QString payUrl() const { return m_order ? m_order->payUrl : QString(); }
    [[nodiscard]] QString orderId() const { return m_order ? m_order->orderId : QString(); }
    [[nodiscard]] bool expired() const { return m_expired; }
    [[nodiscard]] bool confirming() const { return m_confirming; }
    [[nodiscard]] bool paid() const { return m_paid; }
    [[nodiscard]] bool isPolling() const;
    // A poll request of the current order is on its way.
    [[nodiscard]] bool isPollInFlight() const { return m_pollInFlight == m_generation; }
    [[nodiscard]] const PointsPlan &plan() const { return m_plan; }
    [[nodiscard]] QString languageCode() const { return m_l10n.localeName(); }
    void setLanguageCode(const QString &code);

    // A tap on a method button (true: WeChat Pay).
    Q_INVOKABLE void selectMethod(bool wechat);
    void selectProcessor(PurchaseRequestProcessor processor);
    // "确认支付", "重新生成" and the expired "重新打开支付页": a new order for the channel on show.
    Q_INVOKABLE void startNewOrder();
    // "我已完成支付"
    Q_INVOKABLE void confirmPaid();
    // The not-expired "重新打开支付页".
    Q_INVOKABLE void reopenPayPage();
    // "复制支付链接"
    Q_INVOKABLE void copyPayLink();
    // The application came back to the foreground (e.g. from the browser): poll at once.
    Q_INVOKABLE void applicationResumed();
    // A new plan: a plan of another type or price drops the order without creating a new one.
    void setPlan(const PointsPlan &plan);
    // Drops the order and stops polling (the panel goes away).
    void dispose();

Q_SIGNALS:
    void changed();
    void languageChanged();

private:
    void startOrder(PurchaseRequestProcessor processor);
    QCoro::Task<void> createOrder(PurchaseRequestProcessor processor, quint64 generation);
    void dropOrder();
    QCoro::Task<void> poll();
    QCoro::Task<void> runConfirmPaid();
    void settlePaid();
    void stopPolling();
    void openPayUrl();
    QString text(const char *zh, const char *en) const;

    PurchaseViewModel &m_viewModel;
    PointsPlan m_plan;
    Clock &m_clock;
    NotificationManager &m_notifications;
    UrlLauncher &m_urlLauncher;
    Callbacks m_callbacks;
    AppLocalizations m_l10n = AppLocalizations::resolve(QStringLiteral("zh"));

    PurchaseRequestProcessor m_processor = PurchaseRequestProcessor::wechat;
    quint64 m_generation = 0;
    bool m_creating = false;
    std::optional<PurchaseResponse> m_order;
    bool m_expired = false;
    bool m_confirming = false;
    bool m_paid = false;
    bool m_disposed = false;
    std::unique_ptr<AppTimer> m_pollTimer;
    std::optional<quint64> m_pollInFlight;
};

} // namespace vq
