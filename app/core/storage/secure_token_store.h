#pragma once

#include "utils/clock.h"
#include "utils/exceptions.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The protected per-user storage failed. The text never holds the token.
class SecureTokenStoreException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override;
};

// The operating system's protected per-user storage of the login token. Operations throw
// SecureTokenStoreException on failure; there is never a plaintext fallback.
class SecureTokenStore
{
public:
    virtual ~SecureTokenStore();

    // The stored token, or none when nothing (or an empty text) is stored.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<void> write(QString token) = 0;
    // Removing when nothing is stored succeeds.
    virtual QCoro::Task<void> remove() = 0;
};

// Credential Manager on Windows, the Secret Service on Linux, through qtkeychain. Each operation
// waits at most `jobTimeout` on `clock`, then fails with SecureTokenStoreException.
class KeychainSecureTokenStore final : public SecureTokenStore
{
public:
    static constexpr std::chrono::milliseconds jobTimeout{10'000};

    explicit KeychainSecureTokenStore(Clock &clock, QString service = QStringLiteral("com.tesvard.vasterquill"),
                                      QString key = QStringLiteral("login_token"));

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString token) override;
    QCoro::Task<void> remove() override;

private:
    Clock &m_clock;
    QString m_service;
    QString m_key;
};

} // namespace vq
