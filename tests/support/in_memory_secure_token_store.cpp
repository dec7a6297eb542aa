#include "in_memory_secure_token_store.h"

namespace vq::test {

QCoro::Task<std::optional<QString>> InMemorySecureTokenStore::read()
{
    ++readCount;
    if (failReads) {
        throw SecureTokenStoreException(QStringLiteral("reading the token failed"));
    }
    co_return stored && !stored->isEmpty() ? stored : std::nullopt;
}

QCoro::Task<void> InMemorySecureTokenStore::write(QString token)
{
    ++writeCount;
    if (failWrites) {
        throw SecureTokenStoreException(QStringLiteral("writing the token failed"));
    }
    stored = token;
    co_return;
}

QCoro::Task<void> InMemorySecureTokenStore::remove()
{
    if (failWrites) {
        throw SecureTokenStoreException(QStringLiteral("removing the token failed"));
    }
    stored.reset();
    co_return;
}

} // namespace vq::test
