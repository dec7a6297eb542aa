#pragma once

#include <QString>

namespace vq {

// Proof that the user passed the captcha: the captcha service's ticket and the random string that
// goes with it. Every verification-code request carries one.
struct CaptchaRequest {
    QString ticket;
    QString randstr;

    friend bool operator==(const CaptchaRequest &, const CaptchaRequest &) = default;
};

} // namespace vq
