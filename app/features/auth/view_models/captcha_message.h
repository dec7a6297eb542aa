#pragma once

#include <QString>

#include <variant>

namespace vq {

// What the captcha page reported: a passed challenge, or the text for the error callback.
struct CaptchaPassed {
    QString ticket;
    QString randstr;

    friend bool operator==(const CaptchaPassed &, const CaptchaPassed &) = default;
};
struct CaptchaFailed {
    QString text;

    friend bool operator==(const CaptchaFailed &, const CaptchaFailed &) = default;
};
using CaptchaPageReport = std::variant<CaptchaPassed, CaptchaFailed>;

// Reads one message the page posts on the CaptchaBridge channel: a JSON object {ret, ticket,
// randstr, errorCode}. `ret` 0 with text `ticket` and `randstr` is a pass; `ret` 4 fails with
// "User cancelled captcha"; any other `ret` (or none) fails with the text form of `errorCode`
// ("null" when it is missing). A message that is not JSON, not an object, or a pass whose ticket
// or random string is not a text fails with the text of that format error. Never throws.
CaptchaPageReport readCaptchaMessage(const QString &text);

// The page as it is loaded for `languageCode`: for "en" the captcha is asked to speak English
// (`userLanguage: 'en',` right after the first "const sdkOptions = {"); otherwise, or when the page
// has no such text, it is returned unchanged.
QString captchaPageForLanguage(QString html, const QString &languageCode);

} // namespace vq
