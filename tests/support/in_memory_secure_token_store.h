#pragma once

#include "copilot_gate.h"

#include "storage/secure_token_store.h"

#include <memory>

namespace vq::test {

// The protected storage, in memory. A test can make the next operations fail.
class InMemorySecureTokenStore final : public SecureTokenStore
{
public:
    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString token) override;
    QCoro::Task<void> remove() override;

    std::optional<QString> stored;
    // Closed: a removal lands only when the test opens it, as the system keychain answers a
    // removal later, on its own (this store otherwise removes at once). Open by default.
    Gate removals;
    bool failReads = false;
    bool failWrites = false;
    int readCount = 0;
    int writeCount = 0;
};

// A store that forwards every call to `target`: for an owner that takes the store it is given
// (the service registry) while the test keeps looking at `target`.
std::unique_ptr<SecureTokenStore> forwardingTo(std::shared_ptr<InMemorySecureTokenStore> target);

} // namespace vq::test
