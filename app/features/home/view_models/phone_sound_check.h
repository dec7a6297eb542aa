#pragma once

#include "home/view_models/home_screen_state.h"
#include "home/view_models/mic_level_probe.h"

#include "interview/audio/microphone_audio_recorder.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class HomeInterviewController;
class Navigator;

// The phone sound check's page: it listens through its own probe, started when the page opens and
// disposed with the page. Leaving (start, skip, done, the close button or the back key) happens
// once: the probe is stopped, and once that is done `left` carries the outcome to whoever closes
// the page.
class PhoneSoundCheckState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the phone sound check")
    Q_PROPERTY(vq::MicLevelProbe *probe READ probe CONSTANT)
    Q_PROPERTY(bool forStart READ forStart CONSTANT)
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)

public:
    // SoundCheckOutcome for the page.
    enum Outcome { Start = static_cast<int>(SoundCheckOutcome::start), Skipped = static_cast<int>(SoundCheckOutcome::skipped),
                   Dismissed = static_cast<int>(SoundCheckOutcome::dismissed) };
    Q_ENUM(Outcome)

    // `forStart`: the check belongs to a start (its buttons start the interview or skip).
    PhoneSoundCheckState(std::unique_ptr<MicLevelProbe> probe, bool forStart, QObject *parent = nullptr);
    ~PhoneSoundCheckState() override;

    [[nodiscard]] MicLevelProbe *probe() const { return m_probe; }
    [[nodiscard]] bool forStart() const { return m_forStart; }
    [[nodiscard]] bool leaving() const { return m_leaving; }

    // The page is shown: the probe starts listening.
    Q_INVOKABLE void open();
    // Leaves with `outcome` (an Outcome); only the first call counts.
    Q_INVOKABLE void leave(int outcome);
    // The page has gone: the probe ends.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void leavingChanged();
    // The probe has stopped after `leave(outcome)`.
    void left(int outcome);

private:
    QCoro::Task<void> leaveFlow(int outcome);

    MicLevelProbe *m_probe;
    bool m_forStart;
    bool m_leaving = false;
};

// Pushes the full-screen phone sound-check page over `probe` on the root navigator and completes
// with its outcome; a page closed without one (or gone) counts as dismissed.
QCoro::Task<SoundCheckOutcome> pushPhoneSoundCheckPage(Navigator &navigator, std::unique_ptr<MicLevelProbe> probe, bool forStart);

// Both sound checks, as one opens: tracks "sound_check_shown" with whether it runs for a start.
void trackSoundCheckShown(HomeInterviewController &controller, bool forStart);

// Both sound checks, once closed: a check opened for a start and dismissed leaves the mode unchecked,
// every other ending marks it as checked; then tracks "sound_check_finished". Ends with OwnerGone
// (guarded.h) when the controller goes meanwhile.
QCoro::Task<void> finishSoundCheck(HomeInterviewController &controller, bool forStart, SoundCheckOutcome outcome);

// The phone sound check of the start flow and the session settings, over the phone's microphone
// through a new probe on `recorders` (the platform's recorder without one). A check opened for a
// start and dismissed leaves the mode unchecked; every other ending marks the mode as checked.
// Tracks "sound_check_shown" and "sound_check_finished".
QCoro::Task<SoundCheckOutcome> showPhoneSoundCheck(Navigator &navigator, HomeInterviewController &controller, bool forStart,
                                                   MicrophoneAudioRecorderFactory recorders = {});

} // namespace vq
