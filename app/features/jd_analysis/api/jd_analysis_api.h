#pragma once

#include "jd_analysis_api_models.h"

#include "api/api_client.h"
#include "utils/exceptions.h"
#include "utils/result.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

// An image whose content type the upload does not take (only "image/png" and "image/jpeg").
class JdAnalysisUnsupportedImageTypeException : public Exception
{
public:
    explicit JdAnalysisUnsupportedImageTypeException(QString contentType);
    [[nodiscard]] const QString &contentType() const { return m_contentType; }
    // "Unsupported JD image content type: " + the type.
    [[nodiscard]] QString toString() const override;

private:
    QString m_contentType;
};

// The upload stopped because its token was cancelled.
class JdAnalysisUploadCancelledException : public Exception
{
public:
    JdAnalysisUploadCancelledException();
    [[nodiscard]] QString toString() const override;
};

// The upload target answered outside 200-299 ("JD image upload failed: " + status), or the target
// could not be used.
class JdImageUploadException : public Exception
{
public:
    explicit JdImageUploadException(QString message, std::optional<int> statusCode = std::nullopt);
    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    [[nodiscard]] QString toString() const override;

private:
    std::optional<int> m_statusCode;
};

// Cancels one image upload: the upload-target call through its request cancellation, and the
// transfer by aborting the connection of the upload in flight. One token per image; once
// cancelled it stays cancelled.
class JdAnalysisUploadCancellation : public QObject
{
    Q_OBJECT

public:
    explicit JdAnalysisUploadCancellation(QObject *parent = nullptr);

    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    [[nodiscard]] ApiRequestCancellation *requestCancellation() { return &m_requestCancellation; }
    // The first call sets the flag, cancels the upload-target call and aborts the transfer.
    void cancel();
    // Keeps the transfer's connection, aborting it at once when already cancelled.
    void setUploadClient(QNetworkReply *reply);
    // Forgets the connection when it is still `reply`.
    void clearUploadClient(QNetworkReply *reply);
    [[nodiscard]] bool hasUploadClient() const { return !m_upload.isNull(); }

private:
    ApiRequestCancellation m_requestCancellation;
    QPointer<QNetworkReply> m_upload;
    bool m_cancelled = false;
};

// The five calls of /api/jd-analysis and the direct upload of screenshots. Every outcome is a
// Result; nothing is retried.
class JdAnalysisApi
{
public:
    virtual ~JdAnalysisApi();

    virtual QCoro::Task<Result<JdAnalysisConfigApiModel>> getConfig() = 0;
    virtual QCoro::Task<Result<JdAnalysisAttemptListResponseApiModel>> listAttempts(int page) = 0;
    virtual QCoro::Task<Result<JdAnalysisAttemptDetailApiModel>> getAttempt(qint64 attemptId) = 0;
    // The upload target, then the bytes to it; Ok(the image key).
    virtual QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput input,
                                                     std::shared_ptr<JdAnalysisUploadCancellation> cancellation = nullptr)
        = 0;
    // Body {jd_text, request_id, tier (only when not blank; sent untrimmed), image_keys (only when
    // not empty)} in this order.
    virtual QCoro::Task<Result<JdAnalysisCreateResponseApiModel>> createAnalysis(QString jdText, QString requestId,
                                                                                 std::optional<QString> tier, QStringList imageKeys)
        = 0;
};

class JdAnalysisApiImpl final : public JdAnalysisApi
{
public:
    explicit JdAnalysisApiImpl(BaseApiClient &client)
        : m_client(&client)
    {
    }

    QCoro::Task<Result<JdAnalysisConfigApiModel>> getConfig() override;
    QCoro::Task<Result<JdAnalysisAttemptListResponseApiModel>> listAttempts(int page) override;
    QCoro::Task<Result<JdAnalysisAttemptDetailApiModel>> getAttempt(qint64 attemptId) override;
    QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput input,
                                             std::shared_ptr<JdAnalysisUploadCancellation> cancellation = nullptr) override;
    QCoro::Task<Result<JdAnalysisCreateResponseApiModel>> createAnalysis(QString jdText, QString requestId, std::optional<QString> tier,
                                                                         QStringList imageKeys) override;

    // POST /api/jd-analysis/images {content_type}; the token's request cancellation cancels it.
    QCoro::Task<Result<JdAnalysisImageUploadTargetApiModel>> createImageUpload(QString contentType,
                                                                               std::shared_ptr<JdAnalysisUploadCancellation> cancellation);

private:
    QPointer<BaseApiClient> m_client;
};

} // namespace vq
