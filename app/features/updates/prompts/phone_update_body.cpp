#include "phone_update_body.h"

#include "utils/detached_task.h"

#include <cmath>

namespace vq {

PhoneUpdateBody::PhoneUpdateBody(AppUpdateDecision decision, AndroidAppUpdater &updater, QObject *parent)
    : QObject(parent)
    , m_decision(std::move(decision))
    , m_updater(&updater)
{
    connect(&updater, &AndroidAppUpdater::stateChanged, this, &PhoneUpdateBody::stateChanged);
    updater.reset();
}

PhoneUpdateBody::View PhoneUpdateBody::view() const
{
    if (!m_updater) {
        return View::Idle;
    }
    switch (m_updater->state().phase) {
    case AndroidUpdatePhase::idle:
        break;
    case AndroidUpdatePhase::downloading:
        return View::Downloading;
    case AndroidUpdatePhase::verifying:
        return View::Verifying;
    case AndroidUpdatePhase::openingInstaller:
        return View::OpeningInstaller;
    case AndroidUpdatePhase::error:
        return View::Failed;
    }
    return View::Idle;
}

double PhoneUpdateBody::progress() const
{
    return m_updater ? m_updater->state().progress : 0.0;
}

int PhoneUpdateBody::percent() const
{
    return int(std::round(progress() * 100.0));
}

PhoneUpdateBody::Failure PhoneUpdateBody::failure() const
{
    if (view() != View::Failed) {
        return Failure::None;
    }
    switch (m_updater->state().err.value_or(AndroidUpdateErrorKind::generic)) {
    case AndroidUpdateErrorKind::permissionDenied:
        return Failure::PermissionDenied;
    case AndroidUpdateErrorKind::checksumMismatch:
        return Failure::ChecksumMismatch;
    case AndroidUpdateErrorKind::download:
    case AndroidUpdateErrorKind::generic:
        break;
    }
    return Failure::Other;
}

void PhoneUpdateBody::downloadAndInstall()
{
    if (m_updater) {
        startDetached(m_updater->downloadAndInstall(m_decision), "package update");
    }
}

void PhoneUpdateBody::later()
{
    if (!forced()) {
        answer(false);
    }
}

void PhoneUpdateBody::answer(bool accepted)
{
    if (!m_answered) {
        m_answered = true;
        Q_EMIT closeRequested(accepted);
    }
}

} // namespace vq
