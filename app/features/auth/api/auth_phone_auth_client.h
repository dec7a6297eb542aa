#pragma once

#include "utils/exceptions.h"
#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

// The one-tap phone-number sign-in failed or is not offered.
class PhoneAuthFailure : public Exception
{
public:
    PhoneAuthFailure(QString code, QString message);

    [[nodiscard]] const QString &code() const { return m_code; }
    // "PhoneAuthFailure(<code>, <message>)"
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
};

// Where a one-tap phone-number access token comes from, on platforms that offer that sign-in.
class PhoneAuthClient
{
public:
    virtual ~PhoneAuthClient();

    virtual QCoro::Task<Result<QString>> getLoginToken() = 0;
};

// This build has no one-tap sign-in: every request fails with PhoneAuthFailure("unsupported",
// "unsupported").
class NoopPhoneAuthClient final : public PhoneAuthClient
{
public:
    QCoro::Task<Result<QString>> getLoginToken() override;
};

} // namespace vq
