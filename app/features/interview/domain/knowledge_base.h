#pragma once

#include "utils/exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// One prepared question and its answer in the user's knowledge base.
struct QaPair {
    QString id;
    QString question;
    QString answer;

    [[nodiscard]] QString toString() const;
    friend bool operator==(const QaPair &, const QaPair &) = default;
};

// One page of pairs.
struct GetQaPairsResponse {
    QList<QaPair> pairs;
    qint64 total = 0;
    qint64 totalPage = 0;

    friend bool operator==(const GetQaPairsResponse &, const GetQaPairsResponse &) = default;
};

// A document to import pairs from. Its bytes are either held in memory or read from a file on disk
// when it is uploaded, in pieces, so that a large document is never held whole.
struct KnowledgeImportFile {
    QString name;
    QString contentType;
    // The byte count announced to the server and sent to the upload target.
    qint64 size = 0;
    // The file the bytes are read from; empty when `bytes` holds them.
    QString path;
    QByteArray bytes;

    static KnowledgeImportFile fromBytes(QString name, QByteArray bytes, QString contentType);
    // A file on disk, named by its file name unless `name` is given; its size is read now.
    static KnowledgeImportFile fromPath(const QString &path, QString contentType, QString name = {});

    friend bool operator==(const KnowledgeImportFile &, const KnowledgeImportFile &) = default;
};

// Where a document goes: a server-issued URL with its method and headers.
struct KnowledgeImportUploadTarget {
    qint64 uploadId = 0;
    // Sent later in `upload_refs`.
    QString uploadRef;
    QString uploadUrl;
    QString method;
    QMap<QString, QString> headers;
    QDateTime expiresAt;
    qint64 maxBytes = 0;

    friend bool operator==(const KnowledgeImportUploadTarget &, const KnowledgeImportUploadTarget &) = default;
};

enum class KnowledgeImportBatchStatus { queued, running, succeeded, failed };
enum class KnowledgeImportSaveAttemptStatus { queued, running, succeeded, failed };

// "queued", "running", "succeeded", "failed".
[[nodiscard]] QString knowledgeImportStatusName(KnowledgeImportBatchStatus status);
[[nodiscard]] QString knowledgeImportStatusName(KnowledgeImportSaveAttemptStatus status);
// The status of that name; FormatException "Unsupported knowledge import status: " + text otherwise.
[[nodiscard]] KnowledgeImportBatchStatus knowledgeImportBatchStatusFromText(const QString &text);
// The same with "Unsupported knowledge import save status: ".
[[nodiscard]] KnowledgeImportSaveAttemptStatus knowledgeImportSaveAttemptStatusFromText(const QString &text);

struct KnowledgeImportCandidate {
    QString q;
    QString a;
    QString evidence;

    friend bool operator==(const KnowledgeImportCandidate &, const KnowledgeImportCandidate &) = default;
};

struct KnowledgeImportSourceFile {
    QString fileName;
    friend bool operator==(const KnowledgeImportSourceFile &, const KnowledgeImportSourceFile &) = default;
};

struct KnowledgeImportBatchSource {
    QList<KnowledgeImportSourceFile> files;
    friend bool operator==(const KnowledgeImportBatchSource &, const KnowledgeImportBatchSource &) = default;
};

// One extraction of candidate pairs from uploaded documents.
struct KnowledgeImportBatch {
    qint64 id = 0;
    KnowledgeImportBatchStatus status = KnowledgeImportBatchStatus::queued;
    QList<KnowledgeImportCandidate> candidates;
    std::optional<QString> documentQuality;
    QStringList warnings;
    std::optional<qint64> extractedCount;
    std::optional<KnowledgeImportBatchSource> source;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> createdAt;

    friend bool operator==(const KnowledgeImportBatch &, const KnowledgeImportBatch &) = default;
};

// One save of reviewed candidates into the knowledge base.
struct KnowledgeImportSaveAttempt {
    qint64 id = 0;
    KnowledgeImportSaveAttemptStatus status = KnowledgeImportSaveAttemptStatus::queued;
    qint64 insertedCount = 0;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;

    friend bool operator==(const KnowledgeImportSaveAttempt &, const KnowledgeImportSaveAttempt &) = default;
};

// A Markdown name: ".md" or ".markdown" at the end, in any letter case, blanks around ignored.
[[nodiscard]] bool isKnowledgeImportMarkdown(const QString &name);
// A PDF named ".pdf" sent as "application/pdf", or Markdown sent as "text/markdown"; the content
// type is compared in lower case up to its first ";".
[[nodiscard]] bool isSupportedKnowledgeImportFile(const QString &name, const QString &contentType);
// 524288 bytes for a Markdown name, 8388608 bytes otherwise.
[[nodiscard]] qint64 knowledgeImportMaxBytesFor(const QString &name);

// The checks run before a target is asked for and again before uploading: the FormatException of
// the first rule the file breaks, or none.
[[nodiscard]] std::optional<FormatException> knowledgeImportFileProblem(const KnowledgeImportFile &file);

// Cancels one upload. The first cancel() marks it cancelled and emits cancelled(); later calls do
// nothing.
class KnowledgeImportUploadCancellation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The outcome of an upload that was cancelled, whatever else failed meanwhile.
class KnowledgeImportUploadCancelledException : public Exception
{
public:
    KnowledgeImportUploadCancelledException();
    [[nodiscard]] QString toString() const override;
};

// An upload that the target refused (a status outside 200-299) or that could not be completed.
// `statusCode` is the target's status when it answered.
class KnowledgeImportUploadException : public Exception
{
public:
    explicit KnowledgeImportUploadException(QString message, std::optional<int> statusCode = std::nullopt);
    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    [[nodiscard]] QString toString() const override;

private:
    std::optional<int> m_statusCode;
};

// The user cancelled the running import (or the import's owner went away during a save): reported
// without an error text and without a toast.
class KnowledgeImportCancelledException : public Exception
{
public:
    explicit KnowledgeImportCancelledException(QString message = QStringLiteral("Knowledge import was cancelled"));
    [[nodiscard]] QString toString() const override;
};

// A save attempt that ended `failed`: the attempt's code and its message (or "Knowledge candidates
// could not be saved").
class KnowledgeImportSaveException : public Exception
{
public:
    KnowledgeImportSaveException(std::optional<QString> errorCode, QString message);
    [[nodiscard]] const std::optional<QString> &errorCode() const { return m_errorCode; }
    // The knowledge base had no room for the pairs ("capacity_exceeded").
    [[nodiscard]] bool isCapacityExceeded() const { return m_errorCode == QStringLiteral("capacity_exceeded"); }
    [[nodiscard]] QString toString() const override;

private:
    std::optional<QString> m_errorCode;
};

} // namespace vq
