#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

class AnalyticsContextProvider;
class AppAnalyticsService;
class Clock;
class Navigator;
class NotificationManager;
class OrderRepository;
class UrlLauncher;

// showPaywall(context, source): opens the points paywall as a modal dialog over the current page
// of `navigator` and completes with true only when a purchase was completed in it. `source` names where it
// was opened from ("settings", "home_low_points", "interview_balance_exhausted", …) and becomes
// the analytics screen section while it is open. Reloading the balance and telling the rest of the
// app (PointsChangedSignal) after a purchase is the caller's business.
class PaywallPresenter
{
public:
    virtual ~PaywallPresenter();
    virtual QCoro::Task<bool> showPaywall(Navigator &navigator, QString source) = 0;
};

// The paywall as a dialog page pushed on the navigator, with one purchase view model per opening.
// A paywall page can outlive its presenter (its item is deleted later, at shutdown): its end then
// touches neither the presenter nor its services.
class DialogPaywallPresenter final : public QObject, public PaywallPresenter
{
    Q_OBJECT

public:
    struct Services {
        AppAnalyticsService &analytics;
        OrderRepository &orders;
        AnalyticsContextProvider &analyticsContext;
        Clock &clock;
        NotificationManager &notifications;
        UrlLauncher &urlLauncher;
    };

    explicit DialogPaywallPresenter(Services services);
    ~DialogPaywallPresenter() override;

    QCoro::Task<bool> showPaywall(Navigator &navigator, QString source) override;

private:
    Services m_services;
};

} // namespace vq
