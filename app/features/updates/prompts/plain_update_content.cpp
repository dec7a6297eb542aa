#include "plain_update_content.h"

#include "qml/web/url_launcher.h"

namespace vq {

PlainUpdateContent::PlainUpdateContent(AppUpdateDecision decision, UrlLauncher &urlLauncher, QObject *parent)
    : QObject(parent)
    , m_decision(std::move(decision))
    , m_urlLauncher(urlLauncher)
{ }

void PlainUpdateContent::updateNow()
{
    if (forced()) {
        // Whether the browser started is not known; the dialog stays for the user's return.
        m_urlLauncher.openUrl(QUrl(m_decision.primaryUrl));
        return;
    }
    answer(true);
}

void PlainUpdateContent::dismiss()
{
    if (!forced()) {
        answer(false);
    }
}

void PlainUpdateContent::answer(bool accepted)
{
    if (!m_answered) {
        m_answered = true;
        Q_EMIT closeRequested(accepted);
    }
}

} // namespace vq
