#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QString>

#include <memory>

namespace vq::test {

struct ReadyRig;

// The onboarding ready page over a flow brought to its ready step on a fake cloud of its own, for
// looking at it (vq_ui_preview --onboarding-ready STATE): ready, no-topics, running (the trial
// left early), denied, error, mock-error, unsupported and trial-unavailable (their end dialogs).
class OnboardingReadyFixture
{
public:
    OnboardingReadyFixture();
    ~OnboardingReadyFixture();

    void show(QQuickView &view, const QString &state);

private:
    std::unique_ptr<ReadyRig> m_rig;
    // The page and its paper; gone before the flow they show.
    QPointer<QQuickItem> m_paper;
};

} // namespace vq::test
