#pragma once

#include "fake_cloud.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq::test {

// The knowledge base (/api/interview/qa_pairs and its import endpoints) and the written-test answer
// (/api/interview/written_exam_question/v3), with the upload targets both hand out.
//
// Its rules: the pairs, the capacity (50 entries until bought or set), the import batches and the
// save attempts belong to an account (the one whose login token the request carries; tokens that
// no account owns share one account of their own), and another account's batch or attempt is not
// found; upload targets belong to whoever holds their ref. Pairs get decimal text ids (unique in the
// whole cloud); storing beyond the capacity is refused with a business error. An upload target is a PUT (unless told otherwise) to "/upload-targets/knowledge/<ref>" or
// "/upload-targets/written/<ref>" on this server with a signature header; the upload must carry that
// header and the announced content type exactly, a fixed Content-Length equal to the announced size,
// and no API header or authorization. A batch needs uploaded refs; it is "queued" when created and
// moves one step with every read of it (one batch or the list): "running", then "succeeded" with its
// candidates taken from the uploaded Markdown's "Q:" and "A:" lines (or "failed" when told). A save
// attempt (one per request id) is "running" when created and settles at its first read: it inserts
// its pairs and "succeeded", or, when they do not all fit, inserts nothing and "failed" with
// "capacity_exceeded". The written-test answer needs the image uploaded under the same request id
// and streams the scripted items.
class FakeKnowledgeBaseCloud : public FakeCloudArea
{
public:
    static constexpr auto knowledgeUploadPath = "/upload-targets/knowledge/{ref}";
    static constexpr auto writtenUploadPath = "/upload-targets/written/{ref}";
    static constexpr auto signatureHeader = "X-Upload-Signature";

    // The fake's business codes: its own choice.
    static constexpr qint64 capacityExceededBusinessCode = 409101;
    static constexpr qint64 notFoundBusinessCode = 404101;
    static constexpr qint64 notUploadedBusinessCode = 409102;

    struct StoredPair {
        QString id;
        QString q;
        QString a;
    };

    struct UploadTarget {
        QString ref;
        qint64 uploadId = 0;
        QString name;
        QString contentType;
        qint64 size = 0;
        QString signature;
        // The content type the target signed among its headers, when it is not the file's own.
        QString signedContentType;
        // What arrived (empty until then).
        QByteArray received;
        bool uploaded = false;
        // Written-test images: the request id they were announced under.
        QString requestId;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // What the cloud keeps of `account` (a user id; empty: the account of tokens no account owns).
    [[nodiscard]] const QList<StoredPair> &pairs(const QString &account) const { return knowledgeOf(account).pairs; }
    QString addPair(const QString &q, const QString &a, const QString &account);
    void setCapacity(qint64 capacity, const QString &account) { knowledgeOf(account).capacity = capacity; }
    [[nodiscard]] qint64 capacity(const QString &account) const { return knowledgeOf(account).capacity; }
    // Bought capacity (50 entries a pack).
    void addCapacity(qint64 entries, const QString &account) { knowledgeOf(account).capacity += entries; }
    // The next batch created ends "failed" with this message instead of "succeeded".
    void failNextBatch(const QString &message) { m_failNextBatch = message; }
    // Save attempts stay "running" at every read while held.
    void setHoldSaveAttempts(bool hold) { m_holdSaveAttempts = hold; }
    [[nodiscard]] const QMap<qint64, QJsonObject> &saveAttempts(const QString &account) const { return knowledgeOf(account).saveAttempts; }

    // How the next knowledge upload targets look: the method (none leaves the key out) and whether
    // the target names the content type itself (as "Content-Type").
    void setUploadMethod(std::optional<QString> method) { m_uploadMethod = std::move(method); }
    void setTargetNamesContentType(bool names) { m_targetNamesContentType = names; }
    // The content type such a target names (the announced file's type when empty); the upload
    // must carry exactly that one.
    void setSignedContentType(const QString &type) { m_signedContentType = type; }
    // The upload URL handed out instead of this server's (e.g. a plain-http address elsewhere).
    void setUploadUrlOverride(std::optional<QString> url) { m_uploadUrlOverride = std::move(url); }
    // Answers uploads with this status (200 by default).
    void setUploadStatus(int status) { m_uploadStatus = status; }
    // Answers uploads only when the test calls answerHeldUploads().
    void setHoldUploads(bool hold) { m_holdUploads = hold; }
    void answerHeldUploads();

    [[nodiscard]] const QHash<QString, UploadTarget> &knowledgeUploads() const { return m_knowledgeUploads; }
    [[nodiscard]] const QHash<QString, UploadTarget> &writtenUploads() const { return m_writtenUploads; }
    [[nodiscard]] const QMap<qint64, QJsonObject> &batches(const QString &account) const { return knowledgeOf(account).batches; }
    // A batch of `account` as stored (overrides the fake's own).
    void putBatch(qint64 id, const QJsonObject &batch, const QString &account) { knowledgeOf(account).batches.insert(id, batch); }

    // The `data` of each event of the written-test answer, in order.
    void setWrittenAnswer(const QList<QByteArray> &events) { m_writtenAnswer = events; }
    // Keeps the answer stream open after its events (the test ends or drops it).
    void setHoldWrittenAnswer(bool hold) { m_holdWrittenAnswer = hold; }
    // The written-test image targets handed out per request (1 by default; 0 gives an empty list).
    void setWrittenUploadCount(int count) { m_writtenUploadCount = count; }
    void setWrittenMaxBytes(qint64 maxBytes) { m_writtenMaxBytes = maxBytes; }

private:
    // What the cloud keeps of one account.
    struct AccountKnowledge {
        QList<StoredPair> pairs;
        qint64 capacity = 50;
        QMap<qint64, QJsonObject> batches;
        QHash<QString, qint64> batchByRequest;
        QMap<qint64, QJsonObject> saveAttempts;
        QHash<QString, qint64> attemptByRequest;
        QHash<qint64, QJsonArray> attemptPairs;
    };

    AccountKnowledge &knowledgeOf(const QString &account) { return m_accounts[account]; }
    const AccountKnowledge &knowledgeOf(const QString &account) const;
    // The account a request acts for (see the rules above).
    QString accountOf(const RecordedRequest &request) const;
    static QJsonObject pairsPage(const AccountKnowledge &knowledge, int page);
    QJsonObject uploadTargetJson(const UploadTarget &target, const QString &path) const;
    QString uploadUrl(const QString &pathPattern, const QString &ref) const;
    void handleUpload(Exchange &exchange, QHash<QString, UploadTarget> &targets);
    QJsonObject newBatch(AccountKnowledge &knowledge, const QString &requestId, const QStringList &refs);
    // One step further on the way queued → running → succeeded (or failed).
    void advance(QJsonObject &batch);
    void settle(AccountKnowledge &knowledge, QJsonObject &attempt);
    QString storePair(AccountKnowledge &knowledge, const QString &q, const QString &a);

    FakeCloud *m_cloud = nullptr;
    // By user id (empty: the account of tokens no account owns).
    QHash<QString, AccountKnowledge> m_accounts;
    qint64 m_nextPair = 1;
    std::optional<QString> m_uploadMethod = QStringLiteral("PUT");
    bool m_targetNamesContentType = false;
    QString m_signedContentType;
    std::optional<QString> m_uploadUrlOverride;
    int m_uploadStatus = 200;
    bool m_holdUploads = false;
    QList<QPointer<Exchange>> m_heldUploads;
    QHash<QString, UploadTarget> m_knowledgeUploads;
    QHash<QString, UploadTarget> m_writtenUploads;
    qint64 m_nextUpload = 1;
    qint64 m_nextBatch = 501;
    qint64 m_nextAttempt = 901;
    std::optional<QString> m_failNextBatch;
    bool m_holdSaveAttempts = false;
    QList<QByteArray> m_writtenAnswer;
    bool m_holdWrittenAnswer = false;
    int m_writtenUploadCount = 1;
    qint64 m_writtenMaxBytes = 4 * 1024 * 1024;
    qint64 m_clockMs = 1700000000000;
};

} // namespace vq::test
