#pragma once

#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// Loads the captcha page that ships with the application.
class HtmlLoader
{
public:
    static constexpr auto captchaAsset = ":/Velmotin/Auth/assets/captcha.html";

    // `captchaPath` is for tests; the application reads its own asset.
    explicit HtmlLoader(QString captchaPath = QString::fromLatin1(captchaAsset));

    // The page's text; an unreadable asset gives an Error. The text is kept after the first read.
    QCoro::Task<Result<QString>> loadCaptchaHtml();

private:
    QString m_captchaPath;
    std::optional<QString> m_cached;
};

} // namespace vq
