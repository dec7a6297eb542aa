#include "secure_token_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace vq {

namespace {

template<typename JobT>
std::unique_ptr<JobT> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<JobT>(service);
    job->setAutoDelete(false);
    job->setKey(key);
    // Never store the token readable by anyone when the protected storage is unavailable.
    job->setInsecureFallback(false);
    return job;
}

QCoro::Task<void> runJob(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char *operation, const QKeychain::Job &job)
{
    throw SecureTokenStoreException(QStringLiteral("%1 failed (keychain error %2)").arg(QLatin1String(operation)).arg(int(job.error())));
}

} // namespace

QString SecureTokenStoreException::toString() const
{
    return QStringLiteral("SecureTokenStoreException: ") + message();
}

SecureTokenStore::~SecureTokenStore() = default;

KeychainSecureTokenStore::KeychainSecureTokenStore(QString service, QString key)
    : m_service(std::move(service))
    , m_key(std::move(key))
{
}

QCoro::Task<std::optional<QString>> KeychainSecureTokenStore::read()
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, m_key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        fail("reading the token", *job);
    }
    const QString token = job->textData();
    co_return token.isEmpty() ? std::nullopt : std::optional(token);
}

QCoro::Task<void> KeychainSecureTokenStore::write(QString token)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, m_key);
    job->setTextData(token);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError) {
        fail("writing the token", *job);
    }
}

QCoro::Task<void> KeychainSecureTokenStore::remove()
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_key);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        fail("removing the token", *job);
    }
}

} // namespace vq
