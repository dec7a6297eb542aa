#pragma once

#include "fake_cloud.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq::test {

// Job-description analysis (/api/jd-analysis): the configuration, pages of attempts (ten a page,
// newest first), one attempt with its report (the report's own "schema_version" says its schema),
// image upload targets on this server ("/upload-targets/jd/<key>", a PUT unless told otherwise,
// with a signature header the upload must carry, and no API header or authorization), and the
// analysis request, deduplicated by its request id (the same id answers the same attempt). A new
// attempt costs its tier's points, taken from the signed-in account of the user area when the token
// is one of its accounts'.
//
// Attempts belong to an account, the one whose login token the request carries (tokens that no
// account owns share one account of their own): another account neither lists nor reads them (a
// read is answered as for an attempt that does not exist), and a request id is deduplicated within
// its account. The demo attempts are the demo account's.
//
// A created attempt is answered "queued" and then moves on each read of its detail: "running",
// then "succeeded" with a schema-2 report, unless the test scripts another course.
class FakeJdAnalysisCloud : public FakeCloudArea
{
public:
    static constexpr auto uploadPath = "/upload-targets/jd/{key}";
    static constexpr auto signatureHeader = "X-Upload-Signature";
    // The fake's business code for an unknown attempt: its own choice.
    static constexpr qint64 notFoundBusinessCode = 404301;
    static constexpr int attemptsPerPage = 10;

    struct Topic {
        QString title;
        QStringList questions;
    };
    struct Attempt {
        qint64 id = 0;
        QString status = QStringLiteral("succeeded");
        QString title;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        std::optional<QString> tierId;
        std::optional<QString> rawJdText;
        // Sent under "report" while the attempt has succeeded; undefined sends none.
        QJsonValue report = QJsonValue(QJsonValue::Undefined);
        std::optional<QString> errorCode;
        // The statuses of the next reads of the attempt, in order; the last one stays.
        QStringList course;
        // Whether a read of the attempt list moves the course on too (each list read one step).
        bool listReadsAdvance = false;
        // The user id of the account it belongs to; empty for the account of unowned tokens.
        QString account;
    };
    struct Upload {
        QString key;
        QString contentType;
        QString signature;
        QByteArray received;
        bool uploaded = false;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // A schema-2 report (schema_version 2) with these topics; a schema-1 report (hero, next_step).
    static QJsonObject schema2Report(const QString &roleName, const QList<Topic> &topics, const QString &conclusion = {});
    static QJsonObject schema1Report(const QString &heroTitle);
    // Topics whose question counts are `counts` (titles "主题 1"…, questions "问题 i-j").
    static QList<Topic> topicsWithCounts(const QList<int> &counts);

    // An attempt of `account` (a user id; empty: the account of tokens no account owns).
    qint64 addAttempt(const QString &status, const QJsonValue &report = QJsonValue(QJsonValue::Undefined), const QString &title = {},
                      const QString &account = {});
    // A job attempt with a schema-2 report of `topics` (the former shape of Home's tests).
    qint64 addJobAttempt(const QString &status, const QList<Topic> &topics = {}, const QString &title = {}, const QString &account = {});
    [[nodiscard]] Attempt &attempt(qint64 id) { return m_attempts[id]; }
    [[nodiscard]] const QMap<qint64, Attempt> &attempts() const { return m_attempts; }

    void setConfig(const QJsonObject &config) { m_config = config; }
    [[nodiscard]] static QJsonObject defaultConfig();
    // What a created attempt does: the status the creation answers, the statuses of the following
    // reads (the last stays) and the report it carries once succeeded.
    void setCreatedCourse(const QString &createdStatus, const QStringList &reads, const QJsonValue &report);

    // How the next upload targets look: the method (none leaves the key out), whether the target
    // names its content type itself (as "Content-Type"), another URL (e.g. plain http elsewhere).
    void setUploadMethod(std::optional<QString> method);
    void setTargetNamesContentType(bool names) { m_targetNamesContentType = names; }
    void setUploadUrlOverride(std::optional<QString> url) { m_uploadUrlOverride = std::move(url); }
    // Answers uploads with this status (204 by default), or holds them unanswered.
    void setUploadStatus(int status) { m_uploadStatus = status; }
    void setHoldUploads(bool hold) { m_holdUploads = hold; }
    [[nodiscard]] const QList<QPointer<Exchange>> &heldUploads() const { return m_heldUploads; }
    void answerHeldUploads();
    [[nodiscard]] const QHash<QString, Upload> &uploads() const { return m_uploads; }
    // How many analysis requests arrived with this request id.
    [[nodiscard]] int creationRequests(const QString &requestId) const { return m_creationRequests.value(requestId); }
    // The next analysis request creates (or finds) its attempt, then drops the connection unanswered.
    void dropNextCreateAnswer() { m_dropNextCreateAnswer = true; }

private:
    QJsonObject detailJson(const Attempt &attempt) const;
    // The account a request acts for (see the rules above).
    [[nodiscard]] QString accountOf(const RecordedRequest &request) const;
    void addUploadRoute(const QByteArray &method);

    FakeCloud *m_cloud = nullptr;
    QMap<qint64, Attempt> m_attempts;
    qint64 m_nextAttempt = 701;
    QJsonObject m_config = defaultConfig();
    QString m_createdStatus = QStringLiteral("queued");
    QStringList m_createdReads{QStringLiteral("running"), QStringLiteral("succeeded")};
    QJsonValue m_createdReport;
    QHash<QString, qint64> m_attemptByRequest;
    QHash<QString, int> m_creationRequests;
    bool m_dropNextCreateAnswer = false;
    std::optional<QString> m_uploadMethod = QStringLiteral("PUT");
    QStringList m_uploadMethods;
    bool m_targetNamesContentType = false;
    std::optional<QString> m_uploadUrlOverride;
    int m_uploadStatus = 204;
    bool m_holdUploads = false;
    QList<QPointer<Exchange>> m_heldUploads;
    QHash<QString, Upload> m_uploads;
    qint64 m_nextUpload = 1;
    qint64 m_clockMs = 1767225600000;
};

} // namespace vq::test
