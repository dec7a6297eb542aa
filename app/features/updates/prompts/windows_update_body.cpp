#include "windows_update_body.h"

#include "qml/web/url_launcher.h"
#include "utils/detached_task.h"

#include <cmath>

namespace vq {

WindowsUpdateBody::WindowsUpdateBody(AppUpdateDecision decision, WindowsAppUpdater &updater, UrlLauncher &urlLauncher, QObject *parent)
    : QObject(parent)
    , m_decision(std::move(decision))
    , m_updater(&updater)
    , m_urlLauncher(urlLauncher)
{
    connect(&updater, &WindowsAppUpdater::stateChanged, this, &WindowsUpdateBody::stateChanged);
    // A forced update always downloads afresh: whatever was ready is forgotten at once.
    if (forced()) {
        updater.reset();
    }
}

WindowsUpdatePhase WindowsUpdateBody::phase() const
{
    return m_updater ? m_updater->phase() : WindowsUpdatePhase::idle;
}

WindowsUpdateBody::View WindowsUpdateBody::view() const
{
    switch (phase()) {
    case WindowsUpdatePhase::idle:
        break;
    case WindowsUpdatePhase::downloading:
        return View::Downloading;
    case WindowsUpdatePhase::verifying:
        return View::Verifying;
    case WindowsUpdatePhase::readyToInstall:
        return View::Ready;
    case WindowsUpdatePhase::launching:
        return View::Launching;
    case WindowsUpdatePhase::error:
        return View::Failed;
    }
    return View::Checking;
}

double WindowsUpdateBody::progress() const
{
    return m_updater ? m_updater->progress() : 0.0;
}

int WindowsUpdateBody::percent() const
{
    return int(std::round(progress() * 100.0));
}

bool WindowsUpdateBody::hasError() const
{
    return m_updater && m_updater->hasError();
}

WindowsUpdateErrorKind WindowsUpdateBody::errorKind() const
{
    return m_updater ? m_updater->errorKind() : WindowsUpdateErrorKind::download;
}

bool WindowsUpdateBody::packageError() const
{
    return hasError()
        && (errorKind() == WindowsUpdateErrorKind::checksumMismatch || errorKind() == WindowsUpdateErrorKind::invalidArtifactMetadata);
}

bool WindowsUpdateBody::noInstallerToDownload() const
{
    return hasError() && errorKind() == WindowsUpdateErrorKind::missingDownloadUrl;
}

void WindowsUpdateBody::start()
{
    if (m_started || !m_updater || !forced()) {
        return;
    }
    m_started = true;
    startDetached(m_updater->download(m_decision), "forced update download");
}

void WindowsUpdateBody::install()
{
    if (m_updater) {
        startDetached(m_updater->install(), "update hand-off");
    }
}

void WindowsUpdateBody::retry()
{
    if (!m_updater) {
        return;
    }
    if (hasError() && errorKind() == WindowsUpdateErrorKind::launch) {
        startDetached(m_updater->install(), "update hand-off");
    } else {
        startDetached(m_updater->download(m_decision), "update download");
    }
}

void WindowsUpdateBody::openDownloadPage()
{
    m_urlLauncher.openUrl(QUrl(m_decision.primaryUrl));
}

void WindowsUpdateBody::dismiss()
{
    if (!forced()) {
        Q_EMIT closeRequested(false);
    }
}

} // namespace vq
