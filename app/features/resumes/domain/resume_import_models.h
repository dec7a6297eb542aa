#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace vq {

enum class ResumeImportJobStatus { queued, running, succeeded, failed };
[[nodiscard]] inline bool isTerminalImportStatus(ResumeImportJobStatus status)
{
    return status == ResumeImportJobStatus::succeeded || status == ResumeImportJobStatus::failed;
}

enum class ResumeImportBillingMethod { quota, points };

// The server's failure text for the user.
struct ResumeImportJobError {
    QString message;
    friend bool operator==(const ResumeImportJobError &, const ResumeImportJobError &) = default;
};

struct ResumeImportJob {
    qint64 jobId = 0;
    QString requestId;
    ResumeImportJobStatus status = ResumeImportJobStatus::queued;
    std::optional<qint64> resumeId; // exactly when succeeded
    qint64 version = 1;             // higher is newer and wins
    qint64 pollAfterMs = 1000;      // the server's advice for the next poll
    qint64 updatedAt = 0;           // server time stamp, only compared
    std::optional<ResumeImportJobError> error; // exactly when failed
    std::optional<ResumeImportBillingMethod> billingMethod;
    std::optional<qint64> billedPoints;

    [[nodiscard]] bool isTerminal() const { return isTerminalImportStatus(status); }
    friend bool operator==(const ResumeImportJob &, const ResumeImportJob &) = default;
};

struct ResumeImportUploadFile {
    QString name;
    QString contentType;
    QByteArray bytes;
};

struct ResumeImportUploadTarget {
    QString uploadRef;
    QString uploadUrl;
    QString method;
    QMap<QString, QString> headers;
    qint64 expiresAt = 0; // ms since the Unix epoch
    qint64 maxBytes = 0;
};

struct ResumeImportJobCreate {
    ResumeImportJob job;
};

struct ResumeImportJobList {
    QList<ResumeImportJob> jobs;
};

enum class ResumeImportPreviewKind { reset, delta };

struct ResumeImportPreview {
    ResumeImportPreviewKind kind = ResumeImportPreviewKind::delta;
    qint64 generation = 1;
    qint64 sequence = 0; // 0 for a reset, > 0 for a delta
    QString delta;       // only for a delta
};

struct ResumeImportJobStreamEvent {
    ResumeImportJob job;
};

struct ResumeImportPreviewStreamEvent {
    QString eventId; // "<digits>-<digits>"
    ResumeImportPreview preview;
};

using ResumeImportStreamEvent = std::variant<ResumeImportJobStreamEvent, ResumeImportPreviewStreamEvent>;

// The streamed preview accumulated into one text. Immutable.
struct ResumeImportPreviewState {
    static constexpr qsizetype maxTextLength = 262144;

    std::optional<qint64> generation;
    qint64 sequence = -1;
    QString text;
    std::optional<QString> lastEventId; // sent back as Last-Event-ID on reconnection
    bool gap = false;       // an event of this generation is missing from the text
    bool truncated = false; // text of this generation was cut at the cap

    // The state after `event`, or none when the event changes nothing (an older generation, a
    // repeated or older sequence). A delta past the cap is cut at a code-point boundary.
    [[nodiscard]] std::optional<ResumeImportPreviewState> reduce(const ResumeImportPreviewStreamEvent &event) const &;
    // The same, taking this state's text over instead of copying it (a long preview grows by
    // appending); when the event changes nothing the state is left as it was.
    [[nodiscard]] std::optional<ResumeImportPreviewState> reduce(const ResumeImportPreviewStreamEvent &event) &&;

    friend bool operator==(const ResumeImportPreviewState &, const ResumeImportPreviewState &) = default;

private:
    std::optional<ResumeImportPreviewState> reduceWith(const ResumeImportPreviewStreamEvent &event, bool takeText);
};

} // namespace vq
