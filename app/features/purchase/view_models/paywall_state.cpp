#include "paywall_state.h"

#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QVariantMap>

namespace vq {

PaywallState::PaywallState(
    PurchaseViewModel &viewModel, Clock &clock, NotificationManager &notifications, UrlLauncher &urlLauncher, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_clock(clock)
    , m_notifications(notifications)
    , m_urlLauncher(urlLauncher)
{
    connect(&m_viewModel.loadPointsOffer(), &Command::changed, this, &PaywallState::plansChanged);
}

PaywallState::~PaywallState()
{
    markGone(this);
    if (m_panel) {
        m_panel->dispose();
    }
}

QString PaywallState::text(const char *zh, const char *en) const
{
    return m_l10n.pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

void PaywallState::setLanguageCode(const QString &code)
{
    const AppLocalizations next = AppLocalizations::resolve(code);
    if (next == m_l10n) {
        return;
    }
    m_l10n = next;
    if (m_panel) {
        m_panel->setLanguageCode(code);
    }
    Q_EMIT languageChanged();
}

QString PaywallState::fitLine(qint64 points)
{
    QString suffix;
    if (points >= 10000) {
        suffix = QStringLiteral("，海投也够用");
    } else if (points < 3000) {
        suffix = QStringLiteral("，先试一两家");
    } else {
        suffix = QStringLiteral("，够一次完整求职");
    }
    return QStringLiteral("约 %1 场面试").arg(points / 300) + suffix;
}

int PaywallState::cardCount() const
{
    return m_offer ? int(m_offer->plans.size()) : int(pointsPackTable().size());
}

qint64 PaywallState::cardPoints(int index) const
{
    return m_offer ? m_offer->plans.at(index).points : pointsPackTable().at(index).points;
}

QString PaywallState::cardPlanId(int index) const
{
    return purchaseRequestTypeWireText(m_offer ? m_offer->plans.at(index).type : pointsPackTable().at(index).type);
}

int PaywallState::selectedIndex() const
{
    const int count = cardCount();
    if (count == 0) {
        return -1;
    }
    if (m_selectedIndex && *m_selectedIndex >= 0 && *m_selectedIndex < count) {
        return *m_selectedIndex;
    }
    for (int i = 0; i < count; ++i) {
        if (cardPoints(i) == 3000) {
            return i;
        }
    }
    return 0;
}

QVariantList PaywallState::cards() const
{
    QVariantList list;
    const int selected = selectedIndex();
    for (int i = 0; i < cardCount(); ++i) {
        QVariantMap card;
        const qint64 points = cardPoints(i);
        card.insert(QStringLiteral("points"), points);
        card.insert(QStringLiteral("planId"), cardPlanId(i));
        card.insert(QStringLiteral("fit"), fitLine(points));
        card.insert(QStringLiteral("placeholder"), !m_offer.has_value());
        card.insert(QStringLiteral("selected"), i == selected);
        if (m_offer) {
            const PointsPlan &plan = m_offer->plans.at(i);
            card.insert(QStringLiteral("price"), plan.currencySymbol + formatPriceAmount(plan.price));
            card.insert(QStringLiteral("originalPrice"),
                plan.originalPrice ? plan.currencySymbol + formatPriceAmount(*plan.originalPrice) : QString());
        } else {
            card.insert(QStringLiteral("price"), QString());
            card.insert(QStringLiteral("originalPrice"), QString());
        }
        list.append(card);
    }
    return list;
}

bool PaywallState::loadFailed() const
{
    const auto &command = m_viewModel.loadPointsOffer();
    return !m_offer && !command.running() && command.error();
}

bool PaywallState::continueEnabled() const
{
    return m_offer.has_value() || loadFailed();
}

QString PaywallState::paymentTitle() const
{
    if (!m_paymentPlan) {
        return {};
    }
    return QStringLiteral("%1 点 · %2%3").arg(m_paymentPlan->points).arg(m_paymentPlan->currencySymbol, formatPriceAmount(m_paymentPlan->price));
}

void PaywallState::loadOffer()
{
    startDetached(runLoadOffer(), "paywall offer");
}

QCoro::Task<void> PaywallState::runLoadOffer()
{
    auto &command = m_viewModel.loadPointsOffer();
    if (command.running()) {
        co_return;
    }
    m_selectedIndex.reset();
    Q_EMIT plansChanged();
    Q_EMIT selectionChanged();
    co_await guarded({this, &m_viewModel}, command.execute());
    if (m_closed || m_closeRequested) {
        co_return;
    }
    const auto &result = command.result();
    const bool ok = result && result->isOk();
    if (ok) {
        m_offer = result->value();
    }
    Q_EMIT plansChanged();
    Q_EMIT selectionChanged();
    if (!m_viewedReported) {
        m_viewedReported = true;
        if (ok) {
            m_viewModel.trackPurchaseAction(QStringLiteral("paywall_viewed"), std::nullopt, std::nullopt,
                { { QStringLiteral("first_order"), m_offer->firstOrder() } });
        } else {
            m_viewModel.trackPurchaseAction(QStringLiteral("paywall_viewed"), std::nullopt, std::nullopt, {}, QStringLiteral("failure"));
        }
    }
}

void PaywallState::selectCard(int index)
{
    if (paymentStep() || index < 0 || index >= cardCount() || index == selectedIndex()) {
        return;
    }
    m_selectedIndex = index;
    Q_EMIT selectionChanged();
    m_viewModel.trackPurchaseAction(QStringLiteral("plan_selected"), std::nullopt, cardPlanId(index));
}

void PaywallState::continueTapped()
{
    if (paymentStep() || m_closeRequested) {
        return;
    }
    if (m_offer) {
        const int index = selectedIndex();
        if (index >= 0) {
            continueWith(m_offer->plans.at(index));
        }
    } else if (loadFailed()) {
        loadOffer();
    }
}

void PaywallState::continueWith(const PointsPlan &plan)
{
    m_viewModel.trackPurchaseAction(QStringLiteral("continue_tapped"), std::nullopt, plan.planId(),
        { { QStringLiteral("first_order"), plan.originalPrice.has_value() } });
    m_paymentPlan = plan;
    m_processor = PurchaseRequestProcessor::wechat;
    QPointer<PaywallState> self(this);
    PaymentPanelState::Callbacks callbacks {
        [this, self](PurchaseRequestProcessor processor) {
            if (self) {
                completePurchase(processor);
            }
        },
        [this, self](PurchaseRequestProcessor processor) {
            if (self) {
                m_processor = processor;
            }
        },
        [this, self](PurchaseRequestProcessor processor) {
            if (self && m_paymentPlan) {
                m_viewModel.trackPurchaseAction(
                    QStringLiteral("purchase_failed"), processorName(processor), m_paymentPlan->planId(), {}, QStringLiteral("order_failed"));
            }
        },
    };
    m_panel = new PaymentPanelState(m_viewModel, plan, m_clock, m_notifications, m_urlLauncher, std::move(callbacks), this);
    m_panel->setLanguageCode(languageCode());
    Q_EMIT stepChanged();
    m_panel->start();
}

void PaywallState::leavePaymentStep()
{
    if (m_panel) {
        m_panel->dispose();
        m_panel->deleteLater();
        m_panel.clear();
    }
    m_paymentPlan.reset();
    Q_EMIT stepChanged();
}

void PaywallState::backToPlans()
{
    if (!m_paymentPlan || m_closeRequested) {
        return;
    }
    m_viewModel.trackPurchaseAction(QStringLiteral("purchase_cancelled"), processorName(m_processor), m_paymentPlan->planId());
    leavePaymentStep();
}

void PaywallState::closeTapped()
{
    if (m_closeRequested) {
        return;
    }
    if (m_paymentPlan) {
        m_viewModel.trackPurchaseAction(QStringLiteral("purchase_cancelled"), processorName(m_processor), m_paymentPlan->planId());
    }
    requestClose(false);
}

bool PaywallState::dismissRequested()
{
    if (paymentStep() || m_closeRequested) {
        return false;
    }
    requestClose(false);
    return true;
}

void PaywallState::completePurchase(PurchaseRequestProcessor processor)
{
    if (m_completed || m_closeRequested || m_closed || !m_paymentPlan) {
        return;
    }
    m_completed = true;
    m_viewModel.trackPurchaseAction(QStringLiteral("purchase_succeeded"), processorName(processor), m_paymentPlan->planId());
    m_notifications.showInfoToast(text("购买成功！感谢您的支持", "Purchase successful! Thank you for your support"));
    requestClose(true);
}

void PaywallState::requestClose(bool purchased)
{
    if (m_closeRequested) {
        return;
    }
    m_closeRequested = true;
    if (m_panel) {
        // Polling ends with the dialog.
        m_panel->dispose();
    }
    Q_EMIT closeRequested(purchased);
}

void PaywallState::markClosed()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_panel) {
        m_panel->dispose();
    }
    if (!m_completed) {
        m_viewModel.trackPurchaseAction(QStringLiteral("paywall_closed"));
    }
}

} // namespace vq
