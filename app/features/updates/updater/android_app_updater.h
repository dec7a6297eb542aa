#pragma once

#include "updates/domain/app_update_decision.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The phone package updater's states, in the order its dialog body shows them.
enum class AndroidUpdatePhase {
    idle,
    downloading,
    verifying,
    openingInstaller,
    error,
};

enum class AndroidUpdateErrorKind {
    permissionDenied,
    checksumMismatch,
    download,
    generic,
};

struct AndroidUpdateState {
    AndroidUpdatePhase phase = AndroidUpdatePhase::idle;
    double progress = 0.0;
    std::optional<AndroidUpdateErrorKind> err;

    friend bool operator==(const AndroidUpdateState &, const AndroidUpdateState &) = default;
    // "AndroidUpdateState(" + phase + ", progress=" + progress + ", err=" + err + ")"
    [[nodiscard]] QString toString() const;
};

// The phone's package updater, whose dialog body the phone variant of the update dialog shows. The
// host of this build serves no package installer: downloadAndInstall ends at once and changes
// nothing.
class AndroidAppUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")

public:
    using QObject::QObject;

    [[nodiscard]] const AndroidUpdateState &state() const { return m_state; }
    [[nodiscard]] bool isBusy() const { return m_busy; }

    QCoro::Task<void> downloadAndInstall(AppUpdateDecision decision);
    // Unless busy: back to idle with progress 0.
    void reset();
    // Where a platform installs packages (none does in this build), its state.
    void setState(AndroidUpdateState state);

Q_SIGNALS:
    void stateChanged();

private:
    AndroidUpdateState m_state;
    bool m_busy = false;
};

} // namespace vq
