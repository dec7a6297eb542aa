#pragma once

#include "utils/result.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The app-wide source of the signed-in account scope ("account:" + an account identity), from
// which every per-account preference key is derived. Resolved anew on every call.
class ResumeImportAccountScopeProvider
{
public:
    virtual ~ResumeImportAccountScopeProvider() = default;

    // The scope; none when no account is signed in; Error when the identity cannot be read.
    virtual QCoro::Task<Result<std::optional<QString>>> currentAccountScope() = 0;
};

// The form of an account scope that ends every per-account preference key: the base64url form of
// its UTF-8 bytes with every "=" removed (only letters, digits, "-" and "_").
inline QString accountKeyForScope(const QString &accountScope)
{
    QString key = QString::fromLatin1(accountScope.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    key.remove(QLatin1Char('='));
    return key;
}

} // namespace vq
