#include "secure_token_store.h"

#include "utils/signal_wait.h"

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

[[noreturn]] void fail(const char *operation, const QKeychain::Job &job)
{
    throw SecureTokenStoreException(QStringLiteral("%1 failed (keychain error %2)").arg(QLatin1String(operation)).arg(int(job.error())));
}

// Runs `job` for at most `timeout`. A Secret Service waiting on a prompt nobody answers (or gone
// silent) would otherwise hold the caller for ever; at start, that is the window's first page. A
// job that timed out is handed over to delete itself whenever it ends. Throws on time-out and on
// a failure of the job.
template<typename JobT>
QCoro::Task<void> runJob(Clock &clock, std::unique_ptr<JobT> &job, std::chrono::milliseconds timeout, const char *operation,
                         bool notFoundIsSuccess = false)
{
    job->start();
    // no object to guard: the job is the caller's local, held by its frame while it waits
    const bool finished = co_await waitForSignal(clock, job.get(), &QKeychain::Job::finished, timeout);
    if (!finished) {
        job->setAutoDelete(true);
        (void)job.release();
        throw SecureTokenStoreException(QStringLiteral("%1 timed out").arg(QLatin1String(operation)));
    }
    if (job->error() != QKeychain::NoError && !(notFoundIsSuccess && job->error() == QKeychain::EntryNotFound)) {
        fail(operation, *job);
    }
}

} // namespace

QString SecureTokenStoreException::toString() const
{
    return QStringLiteral("SecureTokenStoreException: ") + message();
}

SecureTokenStore::~SecureTokenStore() = default;

KeychainSecureTokenStore::KeychainSecureTokenStore(Clock &clock, QString service, QString key)
    : m_clock(clock)
    , m_service(std::move(service))
    , m_key(std::move(key))
{
}

QCoro::Task<std::optional<QString>> KeychainSecureTokenStore::read()
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, m_key);
    co_await runJob(m_clock, job, jobTimeout, "reading the token", true); // no object to guard: only the job, a local, is read after it
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    const QString token = job->textData();
    co_return token.isEmpty() ? std::nullopt : std::optional(token);
}

QCoro::Task<void> KeychainSecureTokenStore::write(QString token)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, m_key);
    job->setTextData(token);
    co_await runJob(m_clock, job, jobTimeout, "writing the token"); // no object to guard: nothing follows
}

QCoro::Task<void> KeychainSecureTokenStore::remove()
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_key);
    co_await runJob(m_clock, job, jobTimeout, "removing the token", true); // no object to guard: nothing follows
}

} // namespace vq
