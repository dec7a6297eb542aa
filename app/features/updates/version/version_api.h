#pragma once

#include "version_api_models.h"

#include "utils/result.h"

#include <QUrl>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace vq {

// The version host's static document: one plain GET of its root address, outside the cloud API
// client (none of the application's headers, no authorization).
class VersionApi
{
public:
    virtual ~VersionApi();
    // Ok with the document; a status other than 200 is ApiError(status, 0, body); anything else
    // that goes wrong (no connection, not JSON, a missing key, a value of another type) is an
    // Error whose message is the text of what failed.
    virtual QCoro::Task<Result<VersionActivityInfoResponseApiModel>> getVersionAndActivityInfo() = 0;
};

class VersionApiImpl final : public VersionApi
{
public:
    // `versionHost`: the host's root address (the build's VQ_VERSION_HOST by default).
    explicit VersionApiImpl(QNetworkAccessManager &network, QUrl versionHost = {});

    QCoro::Task<Result<VersionActivityInfoResponseApiModel>> getVersionAndActivityInfo() override;

    // The body as text in the character set its content type declares (UTF-8, Latin-1 or ASCII);
    // UTF-8 when it declares none or another.
    static QString decodeBody(const QByteArray &body, const QByteArray &contentType);

private:
    QNetworkAccessManager &m_network;
    QUrl m_versionHost;
};

} // namespace vq
