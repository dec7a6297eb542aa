#pragma once

#include "copilot_test_rig.h"

#include "home/view_models/permission_guide.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// The permission guide over a copilot whose permissions come from the scripted host capture: the
// test picks the capture mode, the platform and what the host reports, moves the clock, and brings
// the application back to the foreground.
class PermissionGuideFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::PermissionGuide *guide READ guide NOTIFY built)

public:
    explicit PermissionGuideFixture(QObject *parent = nullptr);
    ~PermissionGuideFixture() override;

    [[nodiscard]] PermissionGuide *guide() const { return m_guide.get(); }

    // A shown guide over a loaded copilot in the advanced or automatic capture mode, on macOS or
    // Windows, after a first check of what the host reports.
    Q_INVOKABLE void build(bool advanced, bool macos, bool screenCapture, bool microphone, bool microphonePresent = true);
    // What the host reports from now on (seen at the guide's next check).
    Q_INVOKABLE void report(bool screenCapture, bool microphone);
    Q_INVOKABLE void advance(int milliseconds);
    // The application goes to the background and comes back.
    Q_INVOKABLE void returnToForeground();

Q_SIGNALS:
    void built();

private:
    std::unique_ptr<CopilotRig> m_rig;
    std::unique_ptr<PermissionGuide> m_guide;
};

} // namespace vq::test
