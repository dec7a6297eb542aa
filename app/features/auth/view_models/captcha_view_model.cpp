#include "captcha_view_model.h"

#include "captcha_message.h"

#include "auth/data/html_loader.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

CaptchaBridge::CaptchaBridge(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{ }

void CaptchaBridge::postMessage(const QString &message)
{
    if (m_handler) {
        m_handler(message);
    }
}

CaptchaViewModel::CaptchaViewModel(HtmlLoader &loader, QString languageCode, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
    , m_languageCode(std::move(languageCode))
    , m_bridge(new CaptchaBridge([this](const QString &text) { handleJsMessage(text); }, this))
{ }

void CaptchaViewModel::handleCaptchaRequest()
{
    startDetached(load(++m_generation), "captcha load");
}

QCoro::Task<void> CaptchaViewModel::load(quint64 generation)
{
    const Result<QString> page = co_await guarded(this, m_loader.loadCaptchaHtml());
    if (generation != m_generation) {
        co_return;
    }
    if (page.isError()) {
        Q_EMIT failed(page.errorText());
        co_return;
    }
    Q_EMIT pageReady(captchaPageForLanguage(page.value(), m_languageCode));
}

void CaptchaViewModel::handleJsMessage(const QString &text)
{
    const CaptchaPageReport outcome = readCaptchaMessage(text);
    if (const auto *passed = std::get_if<CaptchaPassed>(&outcome)) {
        Q_EMIT succeeded(passed->ticket, passed->randstr);
    } else {
        Q_EMIT failed(std::get<CaptchaFailed>(outcome).text);
    }
}

} // namespace vq
