#include "account_test_rig.h"

namespace vq::test {

QCoro::Task<std::optional<QString>> YieldingSecureTokenStore::read()
{
    co_await yield();
    co_return co_await m_store.read();
}

QCoro::Task<void> YieldingSecureTokenStore::write(QString token)
{
    co_await yield();
    co_await m_store.write(std::move(token));
}

QCoro::Task<void> YieldingSecureTokenStore::remove()
{
    co_await yield();
    co_await m_store.remove();
}

QCoro::Task<void> YieldingSecureTokenStore::yield()
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!*alive) {
        throw SecureTokenStoreException(QStringLiteral("the storage is gone"));
    }
}

} // namespace vq::test
