#pragma once

#include "onboarding/view/onboarding_import_page_state.h"
#include "onboarding/view/onboarding_ready_page_state.h"
#include "onboarding/view_models/onboarding_flow_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class FileOpenDialog;
class Navigator;
class RoutePage;
class NotificationManager;
class PaywallPresenter;

// The flow's view model as the pages name it in QML (made only by the screen).
struct OnboardingFlowViewModelForeign {
    Q_GADGET
    QML_FOREIGN(vq::OnboardingFlowViewModel)
    QML_NAMED_ELEMENT(OnboardingFlowViewModel)
    QML_UNCREATABLE("Made by the onboarding screen")
};

// The services the onboarding screen works with besides the flow's own.
struct OnboardingScreenServices {
    Navigator &navigator;
    PaywallPresenter *paywall = nullptr;
    NotificationManager *notifications = nullptr;
    FileOpenDialog *fileDialog = nullptr;
    // The page that shows the screen: once it has been left (a go elsewhere, an expired login,
    // with the paywall still over it), leaving the flow closes nothing and goes nowhere.
    RoutePage *page = nullptr;
};

// The page of "/onboarding": owns the flow's view model (started at once, disposed with the
// screen), says what the top bar shows, and leaves the flow through the paywall, once, when it
// was skipped or finished. The back key never pops the page by itself.
class OnboardingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the /onboarding route")
    Q_PROPERTY(vq::OnboardingFlowViewModel *flow READ flow CONSTANT)
    Q_PROPERTY(vq::OnboardingImportPageState *importPage READ importPage CONSTANT)
    Q_PROPERTY(vq::OnboardingReadyPageState *readyPage READ readyPage NOTIFY readyPageChanged)
    Q_PROPERTY(int step READ stepValue NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int filledSegments READ filledSegments NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    Q_PROPERTY(bool skipShown READ skipShown NOTIFY changed)
    Q_PROPERTY(bool skipEnabled READ skipEnabled NOTIFY changed)
    Q_PROPERTY(bool leaving READ leaving NOTIFY changed)

public:
    OnboardingScreenState(std::unique_ptr<OnboardingFlowViewModel> flow, OnboardingScreenServices services, QObject *parent = nullptr);
    ~OnboardingScreenState() override;

    [[nodiscard]] OnboardingFlowViewModel *flow() const { return m_flow.get(); }
    [[nodiscard]] OnboardingImportPageState *importPage() const { return m_importPage; }
    // The ready step's microphone check and trial; given by the route, which knows the host's engine.
    [[nodiscard]] OnboardingReadyPageState *readyPage() const { return m_readyPage.get(); }
    void setReadyPage(std::unique_ptr<OnboardingReadyPageState> page);
    [[nodiscard]] OnboardingStep step() const { return m_flow->step(); }
    // Starting, or settling a trial interview: the body shows only a progress indicator.
    [[nodiscard]] bool busy() const;
    // Progress segments filled: one at the import, two at the target job and the analysis, three after.
    [[nodiscard]] int filledSegments() const;
    [[nodiscard]] bool backShown() const;
    [[nodiscard]] bool skipShown() const;
    [[nodiscard]] bool skipEnabled() const;
    [[nodiscard]] bool leaving() const { return m_leaving; }

    // The "重试" button after a start failure.
    Q_INVOKABLE void retry();
    // The back control of the ready step.
    Q_INVOKABLE void goBack();
    // The "跳过" control: asks for the confirmation.
    Q_INVOKABLE void requestSkip();
    // A back key or gesture the page did not pop on.
    Q_INVOKABLE void systemBack();
    // Ends the flow with a skip reason ("user" from the confirmation; the ready page gives its own).
    Q_INVOKABLE void endWithSkip(const QString &reason);

    QCoro::Task<void> skipAndLeave(QString reason);

Q_SIGNALS:
    void changed();
    // The skip confirmation is to open.
    void skipConfirmationRequested();
    void readyPageChanged();

private:
    [[nodiscard]] int stepValue() const { return int(step()); }
    void onFlowChanged();
    QCoro::Task<void> completeAndLeave();
    QCoro::Task<void> leave(QString source);

    std::unique_ptr<OnboardingFlowViewModel> m_flow;
    OnboardingScreenServices m_services;
    QPointer<Navigator> m_navigator;
    QPointer<RoutePage> m_page;
    OnboardingImportPageState *m_importPage = nullptr;
    std::unique_ptr<OnboardingReadyPageState> m_readyPage;
    bool m_completed = false;
    bool m_leaving = false;
};

} // namespace vq
