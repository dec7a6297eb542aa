#pragma once

#include "copilot_test_rig.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// A copilot view model whose desktop sound check runs over the scripted host capture: the test
// picks the capture mode, lets a source be heard (or the capture fail), and reads how often the
// capture was stopped.
class SoundCheckFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::CopilotViewModel *viewModel READ viewModel NOTIFY built)

public:
    explicit SoundCheckFixture(QObject *parent = nullptr);
    ~SoundCheckFixture() override;

    [[nodiscard]] CopilotViewModel *viewModel() const { return m_rig ? m_rig->vm.get() : nullptr; }

    // A loaded view model in the advanced (system audio and microphone) or automatic (microphone)
    // capture mode, with its sound check started; false when the check did not start.
    Q_INVOKABLE bool build(bool advanced);
    // One level event of `source` ("system" or "microphone") from the host.
    Q_INVOKABLE void level(const QString &source, double rms, double peak);
    // The host reports a failure of the capture.
    Q_INVOKABLE void fail(const QString &message);

Q_SIGNALS:
    void built();

private:
    std::unique_ptr<CopilotRig> m_rig;
};

} // namespace vq::test
