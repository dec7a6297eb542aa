#pragma once

// Home over fakes: the copilot rig's view model, a user repository with a scripted balance, an
// account scope with a gate, the home preferences in memory and a navigator that records pushes.

#include "../copilot/copilot_test_rig.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/home/interview_home_prefs_store.h"
#include "home/view_models/home_screen_state.h"
#include "home/view_models/likely_questions_view_model.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"
#include "api/api_errors.h"
#include "interview/data/interview_default_jd_store.h"
#include "interview/data/resume_import_account_scope_provider.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "purchase/view_models/paywall_presenter.h"

namespace vq::test {

// Where Home keeps the resume of the rig's account ("account:u1", in unpadded base64url).
inline const QString kResumeKey = QStringLiteral("INTERVIEW_HOME_RESUME_V1_YWNjb3VudDp1MQ");

// Where Home keeps that the sound check of `mode` ("advanced", "automatic") passed once.
inline QString soundCheckedKey(const QString &mode)
{
    return QStringLiteral("INTERVIEW_HOME_SOUND_CHECKED_V1_") + mode;
}

class ScriptedUserRepository final : public UserRepository
{
public:
    // None: the profile request fails.
    std::optional<qint64> balance = 100;
    QString phone = QStringLiteral("+8613912345678");
    int loads = 0;
    Gate gate;

    QCoro::Task<Result<UserProfile>> getUserProfile() override;
    QCoro::Task<Result<PromotionCode>> redeemCode(QString) override;
};

// The account scope; each call may wait on the next of `gates` (then in the order they open).
class GatedAccountScope final : public ResumeImportAccountScopeProvider
{
public:
    std::optional<QString> scope = QStringLiteral("account:u1");
    QList<Gate *> gates;

    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override;
};

// Records the locations; a pushFor waits until the test closes the page, and answers what the
// closing pop was given.
class RecordingNavigator final : public Navigator
{
public:
    struct Push {
        QString location;
        QVariant extra;
    };
    QList<Push> pushes;
    // The names of the pages pushed as objects (a screen or a page over the window), in order;
    // the pages themselves close at once.
    QStringList pages;
    QStringList replaced;
    QString current = QStringLiteral("/");
    Gate pageOpen;

    [[nodiscard]] QString location() const override { return current; }
    [[nodiscard]] bool canPop() const override { return false; }
    void go(const QString &location, const QVariant &) override
    {
        current = location;
        Q_EMIT locationChanged();
    }
    void push(const QString &location, const QVariant &extra) override { pushes.append({location, extra}); }
    void replace(const QString &location, const QVariant &) override { replaced.append(location); }
    void pop(const QVariant &result) override
    {
        m_popped = result;
        pageOpen.open();
    }
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra) override;
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool) override
    {
        pages.append(page->name());
        return nullptr;
    }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override;

private:
    QVariant m_popped;
};

class ScriptedPaywall final : public PaywallPresenter
{
public:
    bool buys = false;
    QStringList sources;
    QCoro::Task<bool> showPaywall(Navigator &, QString source) override;
};

// Home's screen state over the copilot rig. `create()` builds it; the fakes can be scripted before.
struct HomeRig {
    CopilotRig copilot;
    ScriptedUserRepository users;
    GatedAccountScope scope;
    SharedPreferencesInterviewHomePrefsStore prefs{copilot.store, scope};
    InterviewHomeHandoff handoff;
    PointsChangedSignal pointsChanged;
    RecordingNavigator navigator;
    ScriptedPaywall paywall;
    // Home's relay to a phone (none: not relaying).
    HomeRelayController *relay = nullptr;
    // Home's top notices and their language (none: no notices; Chinese).
    NotificationManager *notifications = nullptr;
    std::function<bool()> chinese;
    // A computer (true) or a phone.
    bool desktop = true;
    // The account's default job (none: Home has no memory of it).
    InterviewDefaultJdStore *defaultJd = nullptr;
    std::unique_ptr<HomeScreenState> state;

    // A page still open at the end closes, and what the fakes hold goes through, while Home (whose
    // start waits for the session's page) is alive.
    ~HomeRig()
    {
        navigator.pageOpen.release();
        users.gate.release();
        copilot.releaseGates();
    }

    HomeScreenState &create()
    {
        HomeInterviewControllerDependencies deps;
        deps.users = &users;
        deps.handoff = &handoff;
        deps.pointsChanged = &pointsChanged;
        deps.prefs = &prefs;
        deps.desktop = desktop;
        deps.defaultJd = defaultJd;
        auto controller = std::make_unique<HomeInterviewController>([this] {
            copilot.create();
            return std::move(copilot.vm);
        },
                                                                    copilot.analytics, deps);
        state = std::make_unique<HomeScreenState>(HomeScreenState::Services{navigator, copilot.analytics, &paywall, relay, nullptr,
                                                                                            notifications, chinese},
                                                  std::move(controller), nullptr);
        return *state;
    }
    // The sound check of `mode` passed before, so a start goes without it.
    void markSoundChecked(const QString &mode = QStringLiteral("advanced"))
    {
        copilot.store.setBool(soundCheckedKey(mode), true);
    }
    // Created, restored, its catalogs and first resume page loaded.
    HomeScreenState &ready()
    {
        HomeScreenState &s = create();
        const bool settled = QTest::qWaitFor([&s, this] {
            HomeInterviewController &c = s.controller();
            return c.restored() && !c.copilot().load().running() && c.copilot().resumesLoaded() && (c.balanceKnown() || !users.balance)
                   && copilot.coordinator != nullptr;
        });
        if (!settled) {
            qWarning("HomeRig: Home did not settle within the wait; the test's own checks will say what is missing");
        }
        return s;
    }
    [[nodiscard]] int homeActions(const QString &action) const
    {
        int count = 0;
        for (const auto &event : copilot.analytics.events) {
            if (event.name == QLatin1String("home_action") && event.action() == action) {
                ++count;
            }
        }
        return count;
    }
    // The properties of the last "home_action" event of `action`; empty when none was sent.
    [[nodiscard]] QVariantMap lastHomeAction(const QString &action) const
    {
        QVariantMap out;
        for (const auto &event : copilot.analytics.events) {
            if (event.name == QLatin1String("home_action") && event.action() == action) {
                out.clear();
                for (const auto &[key, value] : event.properties) {
                    out.insert(key, value);
                }
            }
        }
        return out;
    }
    [[nodiscard]] QString blockedReason() const
    {
        for (const auto &event : copilot.analytics.events) {
            if (event.name == QLatin1String("home_action") && event.action() == QLatin1String("start_blocked")) {
                return event.value(QStringLiteral("reason")).toString();
            }
        }
        return {};
    }
};

} // namespace vq::test
