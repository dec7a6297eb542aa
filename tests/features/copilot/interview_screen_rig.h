#pragma once

#include "copilot_gate.h"
#include "copilot_test_rig.h"

#include "copilot/screens/interview_screen_state.h"
#include "purchase/view_models/paywall_presenter.h"

#include "navigation/navigator.h"
#include "recording_notifications.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace vq::test {

// Records pops; every other navigation is unused by the screen.
class InterviewScreenNavigator final : public Navigator
{
public:
    int pops = 0;
    std::function<void()> onPop;
    [[nodiscard]] QString location() const override { return QStringLiteral("/copilot/interview/session"); }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override
    {
        ++pops;
        if (onPop) {
            onPop();
        }
    }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override;
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override;
};

// The purchase, held open by its gate; answers `bought`, or fails (raises) with `fails`.
class GatedPaywall final : public PaywallPresenter
{
public:
    Gate gate;
    bool bought = true;
    bool fails = false;
    QStringList sources;
    QCoro::Task<bool> showPaywall(Navigator &, QString source) override;
};

// A copilot view model over fakes with the live-interview screen's state over it.
struct InterviewScreenRig {
    CopilotRig copilot;
    RecordingNotifications notifications{copilot.clock};
    InterviewScreenNavigator navigator;
    GatedPaywall paywall;
    QList<std::chrono::milliseconds> reviewRequests;
    QList<bool> keepAwake;
    QStringList copied;
    // Filled by the review hand-off: what had happened by then.
    QStringList order;
    std::unique_ptr<InterviewScreenState> state;

    // A purchase still open at the end goes through, while the screen it returns to is alive.
    ~InterviewScreenRig()
    {
        paywall.gate.release();
        copilot.releaseGates();
    }

    // The view model, loaded, and the screen's state over it, not opened yet.
    InterviewScreenState &create()
    {
        copilot.loaded();
        state = std::make_unique<InterviewScreenState>(InterviewScreenState::Services{
            .viewModel = *copilot.vm,
            .navigator = navigator,
            .notifications = notifications,
            .settings = copilot.appSettings,
            .clock = copilot.clock,
            .paywall = &paywall,
            .requestStoreReview = [this](std::chrono::milliseconds d) { reviewRequests.append(d); order.append(QStringLiteral("review")); },
            .keepAwake = [this](bool on) { keepAwake.append(on); },
            .copyText = [this](const QString &t) { copied.append(t); },
        });
        return *state;
    }

    InterviewScreenState &open(bool expanded)
    {
        create();
        state->setExpanded(expanded);
        state->open();
        return *state;
    }
};

} // namespace vq::test
