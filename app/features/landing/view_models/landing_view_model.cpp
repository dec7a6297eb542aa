#include "landing_view_model.h"

#include "qml/web/web_pages.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <exception>

namespace vq {

LandingViewModel::LandingViewModel(OpenLogin openLogin, OpenWebPage openWebPage, QObject *parent)
    : QObject(parent)
    , m_openLogin(std::move(openLogin))
    , m_openWebPage(std::move(openWebPage))
{
}

void LandingViewModel::setState(bool accepted, bool errorShown)
{
    if (accepted == m_accepted && errorShown == m_errorShown) {
        return;
    }
    m_accepted = accepted;
    m_errorShown = errorShown;
    Q_EMIT changed();
}

void LandingViewModel::setAgreementAccepted(bool accepted, bool wide)
{
    setState(accepted, wide && accepted ? false : m_errorShown);
}

void LandingViewModel::startWide()
{
    if (m_accepted) {
        m_openLogin();
        return;
    }
    setState(m_accepted, true);
}

void LandingViewModel::startCompact()
{
    if (m_accepted) {
        m_openLogin();
        return;
    }
    Q_EMIT agreementDialogRequested();
}

void LandingViewModel::agreeFromDialog()
{
    setState(true, m_errorShown);
    m_openLogin();
}

void LandingViewModel::setWebPagesOpen(int count)
{
    const bool wasOpen = webPageOpen();
    m_webPagesOpen = count;
    if (webPageOpen() != wasOpen) {
        Q_EMIT webPageOpenChanged();
    }
}

void LandingViewModel::openTerms(const QString &title)
{
    startDetached(showWebPage(title, productWebPage(QStringLiteral("/agreement"))), "open web page");
}

void LandingViewModel::openPrivacy(const QString &title)
{
    startDetached(showWebPage(title, productWebPage(QStringLiteral("/agreement_privacy"))), "open web page");
}

QCoro::Task<void> LandingViewModel::showWebPage(QString title, QUrl url)
{
    // Told before the page comes, so that nothing of this screen stays drawn over it.
    setWebPagesOpen(m_webPagesOpen + 1);
    std::exception_ptr failure;
    try {
        // Awaited from a named local: g++ 12 may destroy a temporary of a co_await expression twice.
        QCoro::Task<void> shown = m_openWebPage(title, url);
        co_await guarded(this, std::move(shown));
    } catch (const OwnerGone &) {
        // The screen went while the page was open (a sign-in replaces every page).
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setWebPagesOpen(m_webPagesOpen - 1);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace vq
