#pragma once

#include "auth/domain/captcha_request.h"

#include <QString>

namespace vq {

// The captcha proof as the code-request endpoints take it; `randstr` travels as "rand_string".
struct CaptchaRequestApiModel {
    QString ticket;
    QString randstr;

    static CaptchaRequestApiModel fromDomain(const CaptchaRequest &request) { return { request.ticket, request.randstr }; }

    friend bool operator==(const CaptchaRequestApiModel &, const CaptchaRequestApiModel &) = default;
};

} // namespace vq
