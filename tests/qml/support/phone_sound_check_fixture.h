#pragma once

#include "scripted_microphone_recorder.h"

#include "home/view_models/phone_sound_check.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vq::test {

// The phone sound check's page state over scripted recorders: the test builds it, lets the
// microphone "speak", holds the recorder's stop back, and reads what the recorder was asked.
class PhoneSoundCheckFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::PhoneSoundCheckState *state READ state NOTIFY built)

public:
    explicit PhoneSoundCheckFixture(QObject *parent = nullptr);
    ~PhoneSoundCheckFixture() override;

    [[nodiscard]] PhoneSoundCheckState *state() const { return m_state; }

    // A new state; `failOpen`: the recorder cannot be opened; `holdStop`: its stop waits for
    // `release()`.
    Q_INVOKABLE void build(bool forStart, bool failOpen = false, bool holdStop = false);
    // One chunk of 20 ms of a tone at `amplitude` (0..1) from the microphone.
    Q_INVOKABLE void speak(double amplitude);
    Q_INVOKABLE void release();
    // How often the recorders were asked for `operation` ("open", "start", "stop", "close").
    Q_INVOKABLE int count(const QString &operation) const;

Q_SIGNALS:
    void built();

private:
    RecorderFarm m_farm;
    QPointer<PhoneSoundCheckState> m_state;
};

} // namespace vq::test
