#include "landing_view_model.h"

#include "qml/web/web_pages.h"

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

void LandingViewModel::openTerms(const QString &title)
{
    m_openWebPage(title, productWebPage(QStringLiteral("/agreement")));
}

void LandingViewModel::openPrivacy(const QString &title)
{
    m_openWebPage(title, productWebPage(QStringLiteral("/agreement_privacy")));
}

} // namespace vq
