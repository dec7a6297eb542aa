#include "phone_sound_check.h"

#include "home_qml.h"

#include "copilot/home/home_interview_controller.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QPointer>

namespace vq {

namespace {

QString outcomeName(SoundCheckOutcome outcome)
{
    switch (outcome) {
    case SoundCheckOutcome::start:
        return QStringLiteral("start");
    case SoundCheckOutcome::skipped:
        return QStringLiteral("skipped");
    case SoundCheckOutcome::dismissed:
        break;
    }
    return QStringLiteral("dismissed");
}

SoundCheckOutcome outcomeOf(const QVariant &result)
{
    if (result.metaType() == QMetaType::fromType<int>()) {
        switch (result.toInt()) {
        case static_cast<int>(SoundCheckOutcome::start):
            return SoundCheckOutcome::start;
        case static_cast<int>(SoundCheckOutcome::skipped):
            return SoundCheckOutcome::skipped;
        default:
            break;
        }
    }
    return SoundCheckOutcome::dismissed;
}

std::unique_ptr<RoutePage> phoneSoundCheckPage()
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(home_qml::PhoneSoundCheckPage)), QStringLiteral("phone-sound-check"));
    page->setFullscreenDialog(true);
    return page;
}

AnalyticsProperties forStartProperty(bool forStart)
{
    return {{QStringLiteral("for_start"), forStart}};
}

AnalyticsProperties finishedProperties(bool forStart, SoundCheckOutcome outcome)
{
    return {{QStringLiteral("for_start"), forStart}, {QStringLiteral("outcome"), outcomeName(outcome)}};
}

} // namespace

PhoneSoundCheckState::PhoneSoundCheckState(std::unique_ptr<MicLevelProbe> probe, bool forStart, QObject *parent)
    : QObject(parent)
    , m_probe(probe.release())
    , m_forStart(forStart)
{
    m_probe->setParent(this);
}

PhoneSoundCheckState::~PhoneSoundCheckState()
{
    markGone(this);
    close();
}

void PhoneSoundCheckState::open()
{
    startDetached(m_probe->start(), "phone sound check probe");
}

void PhoneSoundCheckState::close()
{
    m_probe->dispose();
}

void PhoneSoundCheckState::leave(int outcome)
{
    // The close button and the back key may both fire: the first one leaves.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    Q_EMIT leavingChanged();
    startDetached(leaveFlow(outcome), "phone sound check leave");
}

QCoro::Task<void> PhoneSoundCheckState::leaveFlow(int outcome)
{
    co_await guarded(this, m_probe->stop());
    Q_EMIT left(outcome);
}

QCoro::Task<SoundCheckOutcome> pushPhoneSoundCheckPage(Navigator &navigator, std::unique_ptr<MicLevelProbe> probe, bool forStart)
{
    std::unique_ptr<RoutePage> page = phoneSoundCheckPage();
    auto *state = new PhoneSoundCheckState(std::move(probe), forStart);
    page->setInitialProperty(QStringLiteral("soundCheck"), state);
    // Above the tab shell: the check takes the whole screen.
    const QPointer<RoutePage> pushed = navigator.pushPage(std::move(page), true);
    const QPointer<Navigator> nav(&navigator);
    if (pushed) {
        QObject::connect(state, &PhoneSoundCheckState::left, pushed.data(), [nav, pushed](int outcome) {
            // Only while the check is still the page on top: that is the one the navigator closes.
            if (nav && pushed && !pushed->isFinished()) {
                nav->pop(outcome);
            }
        });
    }
    // no object to guard: only the page's result is read after it
    const QVariant result = co_await RoutePage::resultOf(pushed.data());
    co_return outcomeOf(result);
}

void trackSoundCheckShown(HomeInterviewController &controller, bool forStart)
{
    controller.track(QStringLiteral("sound_check_shown"), forStartProperty(forStart));
}

QCoro::Task<void> finishSoundCheck(HomeInterviewController &controller, bool forStart, SoundCheckOutcome outcome)
{
    const QPointer<HomeInterviewController> owner(&controller);
    // A check from the settings counts as done however it ends; a start check once passed or skipped.
    if (outcome != SoundCheckOutcome::dismissed || !forStart) {
        co_await guarded(owner.data(), owner->markSoundChecked());
    }
    owner->track(QStringLiteral("sound_check_finished"), finishedProperties(forStart, outcome));
}

QCoro::Task<SoundCheckOutcome> showPhoneSoundCheck(Navigator &navigator, HomeInterviewController &controller, bool forStart,
                                                   MicrophoneAudioRecorderFactory recorders)
{
    const QPointer<HomeInterviewController> owner(&controller);
    trackSoundCheckShown(controller, forStart);
    const SoundCheckOutcome outcome
        = co_await guarded(owner.data(), pushPhoneSoundCheckPage(navigator, std::make_unique<MicLevelProbe>(std::move(recorders)), forStart));
    co_await guarded(owner.data(), finishSoundCheck(*owner, forStart, outcome));
    co_return outcome;
}

} // namespace vq
