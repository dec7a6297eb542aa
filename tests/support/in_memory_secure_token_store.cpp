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
    const QPointer<Gate> gate(&removals);
    co_await removals.pass();
    if (!gate) {
        // The store went while the removal waited.
        co_return;
    }
    if (failWrites) {
        throw SecureTokenStoreException(QStringLiteral("removing the token failed"));
    }
    stored.reset();
    co_return;
}

std::unique_ptr<SecureTokenStore> forwardingTo(std::shared_ptr<InMemorySecureTokenStore> target)
{
    struct Forward final : SecureTokenStore {
        std::shared_ptr<InMemorySecureTokenStore> target;
        QCoro::Task<std::optional<QString>> read() override { return target->read(); }
        QCoro::Task<void> write(QString token) override { return target->write(std::move(token)); }
        QCoro::Task<void> remove() override { return target->remove(); }
    };
    auto forward = std::make_unique<Forward>();
    forward->target = std::move(target);
    return forward;
}

} // namespace vq::test
