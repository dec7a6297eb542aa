#include "html_loader.h"

#include "utils/exceptions.h"

#include <QFile>

namespace vq {

HtmlLoader::HtmlLoader(QString captchaPath)
    : m_captchaPath(std::move(captchaPath))
{
}

QCoro::Task<Result<QString>> HtmlLoader::loadCaptchaHtml()
{
    if (m_cached) {
        co_return Result<QString>::ok(*m_cached);
    }
    QFile file(m_captchaPath);
    if (!file.open(QIODevice::ReadOnly)) {
        co_return Result<QString>::error(
            StateException(QStringLiteral("Unable to load asset ") + m_captchaPath + QStringLiteral(": ") + file.errorString()));
    }
    m_cached = QString::fromUtf8(file.readAll());
    co_return Result<QString>::ok(*m_cached);
}

} // namespace vq
