#pragma once

#include "payment_panel_state.h"
#include "purchase_view_model.h"

#include "l10n/app_localizations.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

class Clock;
class NotificationManager;
class UrlLauncher;

// The paywall of one opening: the plans step (cards of the offer, the selection, continue or
// retry) and the payment step (a payment panel for the chosen plan). It asks to be closed through
// closeRequested(purchased); whoever shows it closes it and then calls markClosed().
class PaywallState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showPaywall")
    Q_PROPERTY(bool paymentStep READ paymentStep NOTIFY stepChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY plansChanged)
    // Apart from the cards: a choice changes no card, so the cards' views (and the keyboard focus
    // on one of them) stay.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool offerLoaded READ offerLoaded NOTIFY plansChanged)
    Q_PROPERTY(bool firstOrder READ firstOrder NOTIFY plansChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY plansChanged)
    Q_PROPERTY(bool retryAction READ retryAction NOTIFY plansChanged)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY plansChanged)
    Q_PROPERTY(QString paymentTitle READ paymentTitle NOTIFY stepChanged)
    Q_PROPERTY(PaymentPanelState *panel READ panel NOTIFY stepChanged)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageChanged)

public:
    PaywallState(PurchaseViewModel &viewModel, Clock &clock, NotificationManager &notifications, UrlLauncher &urlLauncher,
        QObject *parent = nullptr);
    ~PaywallState() override;

    [[nodiscard]] bool paymentStep() const { return m_paymentPlan.has_value(); }
    // One map per card: points, planId, price ("¥29.90", empty while loading), originalPrice
    // (struck-through text or empty), fit (the fit line), placeholder, selected.
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] bool offerLoaded() const { return m_offer.has_value(); }
    [[nodiscard]] bool firstOrder() const { return m_offer && m_offer->firstOrder(); }
    // No offer and the last load failed: the "加载产品失败" line and the "重试" button.
    [[nodiscard]] bool loadFailed() const;
    [[nodiscard]] bool retryAction() const { return loadFailed(); }
    [[nodiscard]] bool continueEnabled() const;
    // "3000 点 · ¥29.90"
    [[nodiscard]] QString paymentTitle() const;
    [[nodiscard]] PaymentPanelState *panel() const { return m_panel; }
    [[nodiscard]] bool completed() const { return m_completed; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] PurchaseViewModel &viewModel() const { return m_viewModel; }
    [[nodiscard]] QString languageCode() const { return m_l10n.localeName(); }
    void setLanguageCode(const QString &code);

    // "约 10 场面试，够一次完整求职"
    static QString fitLine(qint64 points);

    // After the first frame: loads the offer (also the "重试" action).
    Q_INVOKABLE void loadOffer();
    Q_INVOKABLE void selectCard(int index);
    // The continue button: continue with the selected plan, or retry the offer.
    Q_INVOKABLE void continueTapped();
    Q_INVOKABLE void backToPlans();
    // The close button: closes with false (after "purchase_cancelled" in the payment step).
    Q_INVOKABLE void closeTapped();
    // The system back action or a tap on the barrier; only the plans step lets them close.
    // Returns whether the paywall closes.
    Q_INVOKABLE bool dismissRequested();

    // The dialog has gone, whatever closed it; sends "paywall_closed" unless a purchase was
    // completed. Only the first call counts.
    void markClosed();

Q_SIGNALS:
    void stepChanged();
    void plansChanged();
    void selectionChanged();
    void languageChanged();
    // The paywall asks whoever shows it to close it with this value.
    void closeRequested(bool purchased);

private:
    QCoro::Task<void> runLoadOffer();
    void continueWith(const PointsPlan &plan);
    void completePurchase(PurchaseRequestProcessor processor);
    void requestClose(bool purchased);
    void leavePaymentStep();
    [[nodiscard]] int cardCount() const;
    [[nodiscard]] qint64 cardPoints(int index) const;
    [[nodiscard]] QString cardPlanId(int index) const;
    QString text(const char *zh, const char *en) const;

    PurchaseViewModel &m_viewModel;
    Clock &m_clock;
    NotificationManager &m_notifications;
    UrlLauncher &m_urlLauncher;
    AppLocalizations m_l10n = AppLocalizations::resolve(QStringLiteral("zh"));

    std::optional<PointsOffer> m_offer;
    std::optional<int> m_selectedIndex;
    bool m_completed = false;
    bool m_viewedReported = false;
    bool m_closeRequested = false;
    bool m_closed = false;
    std::optional<PointsPlan> m_paymentPlan;
    PurchaseRequestProcessor m_processor = PurchaseRequestProcessor::wechat;
    QPointer<PaymentPanelState> m_panel;
};

} // namespace vq
