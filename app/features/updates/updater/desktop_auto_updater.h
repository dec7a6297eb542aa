#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The desktop auto-update feed's states, in the order the update banner shows them. Nothing in
// the Windows build leaves `idle`: its updates go through WindowsAppUpdater.
enum class DesktopUpdatePhase {
    idle,
    checking,
    downloading,
    preparing,
    readyToInstall,
    installing,
    installed,
    error,
};

struct DesktopUpdateState {
    DesktopUpdatePhase phase = DesktopUpdatePhase::idle;
    double progress = 0.0;
    std::optional<QString> version;
    std::optional<QString> err;

    friend bool operator==(const DesktopUpdateState &, const DesktopUpdateState &) = default;
    // "DesktopUpdateState(" + phase + ", progress=" + progress + ", version=" + version + ", err=" + err + ")"
    [[nodiscard]] QString toString() const;
};

// The holder of the desktop auto-update state that feeds the update banner. Created at start-up
// before the first view; in this build check() and install() end at once and change nothing.
class DesktopAutoUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made at start-up")
    // The banner's row: the phase's position, 1 (idle) to 8 (error).
    Q_PROPERTY(int position READ position NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString version READ version NOTIFY stateChanged)
    Q_PROPERTY(QString err READ err NOTIFY stateChanged)

public:
    using QObject::QObject;

    [[nodiscard]] const DesktopUpdateState &state() const { return m_state; }
    [[nodiscard]] int position() const { return int(m_state.phase) + 1; }
    [[nodiscard]] double progress() const { return m_state.progress; }
    [[nodiscard]] QString version() const { return m_state.version.value_or(QString()); }
    [[nodiscard]] QString err() const { return m_state.err.value_or(QString()); }

    Q_INVOKABLE void checkNow() { check(); }
    Q_INVOKABLE void installNow() { install(); }
    QCoro::Task<void> check(std::optional<QString> feedUrl = std::nullopt);
    QCoro::Task<void> install();

    // Where a platform feeds the desktop auto-update (none does in this build), its state.
    void setState(DesktopUpdateState state);

Q_SIGNALS:
    void stateChanged();

private:
    DesktopUpdateState m_state;
};

} // namespace vq
