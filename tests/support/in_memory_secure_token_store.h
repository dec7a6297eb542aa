#pragma once

#include "storage/secure_token_store.h"

namespace vq::test {

// The protected storage, in memory. A test can make the next operations fail.
class InMemorySecureTokenStore final : public SecureTokenStore
{
public:
    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString token) override;
    QCoro::Task<void> remove() override;

    std::optional<QString> stored;
    bool failReads = false;
    bool failWrites = false;
    int readCount = 0;
    int writeCount = 0;
};

} // namespace vq::test
