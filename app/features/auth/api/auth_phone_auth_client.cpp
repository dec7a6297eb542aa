#include "auth_phone_auth_client.h"

namespace vq {

PhoneAuthFailure::PhoneAuthFailure(QString code, QString message)
    : Exception(std::move(message))
    , m_code(std::move(code))
{ }

QString PhoneAuthFailure::toString() const
{
    return QStringLiteral("PhoneAuthFailure(") + m_code + QStringLiteral(", ") + message() + QLatin1Char(')');
}

PhoneAuthClient::~PhoneAuthClient() = default;

QCoro::Task<Result<QString>> NoopPhoneAuthClient::getLoginToken()
{
    co_return Result<QString>::error(PhoneAuthFailure(QStringLiteral("unsupported"), QStringLiteral("unsupported")));
}

} // namespace vq
