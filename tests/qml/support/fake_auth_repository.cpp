#include "fake_auth_repository.h"

namespace vq::test {

QCoro::Task<bool> FakeAuthRepository::isAuthenticated()
{
    ++m_reads;
    if (m_held) {
        co_await qCoro(this, &FakeAuthRepository::released);
    }
    co_return m_signedIn;
}

QCoro::Task<Result<void>> FakeAuthRepository::requestSmsCode(QString, CaptchaRequest)
{
    co_return codeRequest();
}

QCoro::Task<Result<void>> FakeAuthRepository::smsLogin(QString, QString)
{
    co_return unsupported();
}

QCoro::Task<Result<void>> FakeAuthRepository::requestEmailCode(QString, CaptchaRequest)
{
    co_return codeRequest();
}

QCoro::Task<Result<void>> FakeAuthRepository::emailLogin(QString, QString)
{
    co_return unsupported();
}

QCoro::Task<Result<void>> FakeAuthRepository::passwordLogin(QString, QString)
{
    co_return unsupported();
}

QCoro::Task<Result<void>> FakeAuthRepository::phoneAuthLogin(QString)
{
    co_return unsupported();
}

QCoro::Task<Result<QString>> FakeAuthRepository::requestPasswordCode(CaptchaRequest)
{
    co_return Result<QString>::error(StateException(QStringLiteral("not supported by the fake")));
}

QCoro::Task<Result<void>> FakeAuthRepository::setPassword(QString, QString)
{
    co_return unsupported();
}

QCoro::Task<Result<void>> FakeAuthRepository::logout()
{
    setSignedIn(false);
    co_return Result<void>::ok();
}

} // namespace vq::test
