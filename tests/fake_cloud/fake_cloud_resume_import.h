#pragma once

#include "fake_cloud.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QTimer;

namespace vq::test {

// Resume import (/api/resumes/import_uploads, /api/resumes/import_jobs…) with its upload targets
// on this server, as the knowledge area hands out its own.
//
// Its rules: an upload target is a PUT (unless told otherwise) to "/upload-targets/resume/<ref>"
// with a signature header; the upload must carry that header and the announced content type
// exactly, a fixed Content-Length equal to the announced size, and no API header or authorization.
// A job is created once per request id (the same request id answers the same job) and only for an
// uploaded ref of the account; it starts "queued" at version 1 and moves only when the test (or the
// demo's timer) moves it, each move one version up; a succeeded job stores its resume with the
// interview area. A job unknown by request id is answered HTTP 404 (or business 413001 when told).
// The event stream of a job sends "job" and "preview" events as the test pushes them; it records
// the Last-Event-ID it was opened with, and a stream opened with one sends the events of the
// current preview generation after it again ("resumes" the stream) unless the test says otherwise.
class FakeResumeImportCloud : public FakeCloudArea
{
public:
    static constexpr auto uploadPath = "/upload-targets/resume/{ref}";
    static constexpr auto signatureHeader = "X-Upload-Signature";
    static constexpr auto jobsPath = "/api/resumes/import_jobs";
    static constexpr auto eventsPath = "/api/resumes/import_jobs/{id}/events";
    static constexpr auto byRequestPath = "/api/resumes/import_jobs/by_request/{requestId}";

    struct Upload {
        QString ref;
        QString name;
        QString contentType;
        qint64 size = 0;
        QString signature;
        QString account;
        QByteArray received;
        bool uploaded = false;
    };

    struct Job {
        qint64 id = 0;
        QString requestId;
        QString uploadRef;
        QString account;
        QString status = QStringLiteral("queued");
        qint64 version = 1;
        qint64 pollAfterMs = 1000;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        std::optional<qint64> resumeId;
        std::optional<QString> errorMessage;
        std::optional<QString> billingMethod;
        std::optional<qint64> billedPoints;
        bool acknowledged = false;
        // The preview events sent so far in the current generation: {id, data}.
        qint64 generation = 0;
        QList<std::pair<QString, QByteArray>> previews;

        [[nodiscard]] QJsonObject toJson() const;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // Upload targets.
    void setUploadMethod(std::optional<QString> method) { m_uploadMethod = std::move(method); }
    void setUploadUrlOverride(std::optional<QString> url) { m_uploadUrlOverride = std::move(url); }
    void setUploadStatus(int status) { m_uploadStatus = status; }
    void setHoldUploads(bool hold) { m_holdUploads = hold; }
    void answerHeldUploads();
    // Held uploads whose client is still connected.
    [[nodiscard]] int connectedHeldUploads() const;
    // Holds the answers of upload-target requests until answerHeldTargets() gives them.
    void setHoldTargets(bool hold) { m_holdTargets = hold; }
    void answerHeldTargets();
    // expires_at as sent (seconds or milliseconds), and max_bytes.
    void setTargetExpiresAt(qint64 value) { m_expiresAt = value; }
    // The time a target's expiry counts from; the fixed test start (2026-01-01 09:00 UTC) unless set.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    [[nodiscard]] const QHash<QString, Upload> &uploads() const { return m_uploads; }

    // Job creation and lookup.
    // The next creation creates (or finds) the job, then drops the connection without an answer.
    void dropNextCreateAnswer() { m_dropNextCreateAnswer = true; }
    // A request id without a job: HTTP 404 (default) or the business code 413001.
    void setByRequestMissingAsBusinessCode(bool business) { m_missingAsBusiness = business; }
    void setPollAfterMs(qint64 ms) { m_pollAfterMs = ms; }
    [[nodiscard]] const QMap<qint64, Job> &jobs() const { return m_jobs; }
    [[nodiscard]] Job *job(qint64 id);
    [[nodiscard]] Job *jobOfRequest(const QString &requestId);
    // A job as if created by an earlier run (for the recoverable list).
    qint64 addJob(const QString &requestId, const QString &account, const QString &status = QStringLiteral("queued"));

    // Moves a job (one version up) and sends it as a "job" event on its open streams.
    void setRunning(qint64 id);
    // Stores `resume` with the interview area as the job's resume, then as setRunning.
    void succeed(qint64 id, const QJsonObject &resume = {});
    void fail(qint64 id, const QString &message);
    // A "job" event of the job as it stands, without a change (or with a chosen version).
    void sendJobEvent(qint64 id, std::optional<QJsonObject> override = std::nullopt);

    // The preview of a job: "reset" starts a generation, "delta" appends (id "<generation>-<sequence>").
    void sendPreviewReset(qint64 id, qint64 generation);
    void sendPreviewDelta(qint64 id, qint64 generation, qint64 sequence, const QString &delta);
    // Streams answered with this HTTP status instead (0: as usual).
    void setStreamStatus(int status) { m_streamStatus = status; }
    // The open event streams of a job.
    [[nodiscard]] QList<Exchange *> openStreams(qint64 id) const;
    // Ends (or drops) every open stream of a job.
    void endStreams(qint64 id, bool drop = false);

    // The demo: an import runs through queued → running with a growing preview → succeeded in
    // about ten seconds.
    void setAutoAdvance(bool on) { m_autoAdvance = on; }

private:
    QJsonObject uploadTargetJson(const Upload &upload) const;
    void handleUpload(Exchange &exchange);
    void bump(Job &job);
    void broadcast(qint64 id, const QString &event, const QByteArray &data, const QString &eventId = {});
    void startDemo(qint64 id);
    QString accountOf(const RecordedRequest &request) const;

    FakeCloud *m_cloud = nullptr;
    QHash<QString, Upload> m_uploads;
    qint64 m_nextUpload = 1;
    std::optional<QString> m_uploadMethod = QStringLiteral("PUT");
    std::optional<QString> m_uploadUrlOverride;
    int m_uploadStatus = 200;
    bool m_holdUploads = false;
    QList<QPointer<Exchange>> m_heldUploads;
    bool m_holdTargets = false;
    QList<std::pair<QPointer<Exchange>, QJsonObject>> m_heldTargets;
    std::optional<qint64> m_expiresAt;
    std::function<qint64()> m_nowMs;
    qint64 m_maxBytes = 8 * 1024 * 1024;
    QMap<qint64, Job> m_jobs;
    qint64 m_nextJob = 3001;
    qint64 m_clockMs = 1767258000000;
    qint64 m_pollAfterMs = 1000;
    bool m_dropNextCreateAnswer = false;
    bool m_missingAsBusiness = false;
    int m_streamStatus = 0;
    QMap<qint64, QList<QPointer<Exchange>>> m_streams;
    bool m_autoAdvance = false;
};

} // namespace vq::test
