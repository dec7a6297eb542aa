#pragma once

#include "resume_import_session.h"

#include "resumes/data/resume_import_pending_store.h"
#include "resumes/data/resume_import_repository.h"

#include "utils/clock.h"
#include "utils/result.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class OneShotCompletion;
class ResumeImportAccountScopeProvider;
struct Thread;

// The failure category of a log line: never a text, body, URL or file name of the failure.
[[nodiscard]] QString resumeImportSafeFailureCategory(const std::exception_ptr &failure);

// Runs every resume import of the signed-in account, from the picked document until the imported
// resume is readable and the user has seen the outcome; app-lifetime, so an import goes on when
// the import screen closes. The job creation is idempotent by a client request id and is preceded
// by a per-account pending record, so after any interruption the job of that request id is looked
// up instead of a second one being created. Every asynchronous step is bound to an account epoch
// (a result arriving after a sign-out, an account switch or disposal is dropped), and every
// read-modify-write of the pending record runs under one lock. A created job is followed by a
// poll paced by the server, and by its event stream with the live preview, reopened with back-off.
class ResumeImportCoordinator : public QObject
{
    Q_OBJECT

public:
    using ResumeReader = std::function<QCoro::Task<Result<Thread>>(QString resumeId)>;
    using RequestIdGenerator = std::function<QString()>;

    static constexpr std::chrono::milliseconds requestTimeout{10'000};
    static constexpr std::chrono::milliseconds recoveryDelay{2'000};
    static constexpr std::chrono::milliseconds previewNotifyDelay{120};

    ResumeImportCoordinator(ResumeImportAccountScopeProvider &accountScopes, ResumeReader readResume, ResumeImportPendingStore &pendingStore,
                            ResumeImportRepository &repository, Clock &clock, RequestIdGenerator requestIds = {},
                            QObject *parent = nullptr);
    ~ResumeImportCoordinator() override;

    // Starts an import of the document at `filePath` (PDF or DOCX), or returns the request id of
    // the import already running. Throws std::invalid_argument for quotaThenPoints without a price
    // above 0.
    QString beginImport(const QString &filePath, ResumeImportPaymentPolicy paymentPolicy = ResumeImportPaymentPolicy::quotaOnly,
                        std::optional<qint64> expectedPointPrice = std::nullopt);
    // Binds to the signed-in account and runs recovery once per account (always when forced).
    QCoro::Task<void> activate(bool forceRecovery = false);
    // The recovery of the bound account; concurrent callers share one run.
    QCoro::Task<void> recover();
    // From the root view: after its first frame and on every change of the sign-in state.
    QCoro::Task<void> onAuthenticationChanged(bool signedIn);
    // From the root view when the application is resumed while signed in.
    QCoro::Task<void> onForeground();
    // The user has seen this terminal import.
    QCoro::Task<void> acknowledge(QString requestId);
    // Removes a terminal, acknowledged session; anything else: nothing.
    void dismiss(const QString &requestId);
    // Drops every result still under way; no notification afterwards.
    void dispose();

    [[nodiscard]] std::optional<ResumeImportSession> sessionForRequest(const QString &requestId) const;
    // The first session (in insertion order) that is not terminal.
    [[nodiscard]] std::optional<ResumeImportSession> activeSession() const;
    // Newest job update first; sessions without a job last; ties keep insertion order.
    [[nodiscard]] QList<ResumeImportSession> sessions() const;

    // Texts of local failures (Chinese in every language).
    static QString accountUnknownText() { return QStringLiteral("无法确认当前登录账号"); }
    static QString importRunningText() { return QStringLiteral("已有简历正在导入"); }
    static QString uploadFailedText() { return QStringLiteral("简历上传失败，请重试"); }
    static QString unsafeStateText() { return QStringLiteral("无法安全保存导入状态，请重试"); }
    static QString uploadExpiredText() { return QStringLiteral("上传凭证已过期，请重新选择简历"); }
    static QString mismatchedJobText() { return QStringLiteral("服务端返回了不匹配的导入任务"); }

Q_SIGNALS:
    void changed();

private:
    struct OpenStream;
    struct PendingLock;
    using TimerMap = std::map<QString, std::unique_ptr<AppTimer>>;

    [[nodiscard]] bool isCurrent(const QString &accountScope, quint64 epoch) const;
    // Current, and the import of `requestId` still has its session (sign-out removes it).
    [[nodiscard]] bool importGoesOn(const QString &requestId, const QString &accountScope, quint64 epoch);
    void notify();
    ResumeImportSession *findSession(const QString &requestId);
    ResumeImportSession *sessionForJob(qint64 jobId);
    void putSession(ResumeImportSession session);

    QCoro::Task<void> uploadAndCreate(QString requestId, QString filePath, ResumeImportPaymentPolicy paymentPolicy,
                                      std::optional<qint64> expectedPointPrice);
    void setClientProgress(const QString &requestId, ResumeImportClientPhase phase, double progress);
    QCoro::Task<void> submitCreate(ResumeImportPendingRecord record, quint64 epoch, bool lookupMayFollow);
    QCoro::Task<void> lookupUnknownCreate(ResumeImportPendingRecord record, quint64 epoch, bool mayCreate);
    void scheduleUnknownRecovery(const ResumeImportPendingRecord &record, quint64 epoch);
    QCoro::Task<void> acceptJob(ResumeImportPendingRecord record, ResumeImportJob job, quint64 epoch);
    void failLocally(const QString &requestId, const QString &message, std::optional<qint64> createFailureCode = std::nullopt);
    void switchToAccount(const QString &accountScope);
    void cancelAsyncWork();
    void clearInFlight();
    QCoro::Task<void> runRecovery(QString accountScope, quint64 epoch, std::shared_ptr<OneShotCompletion> done);
    QCoro::Task<void> recoverAccount(QString accountScope, quint64 epoch);

    // Part two: following a created job.
    void mergeJob(const ResumeImportJob &job, quint64 epoch);
    void schedulePoll(const ResumeImportJob &job, quint64 epoch);
    QCoro::Task<void> pollJob(qint64 jobId, quint64 epoch, std::optional<QString> unresolvedRequestId);
    void scheduleAcceptedRecovery(qint64 jobId, const QString &requestId, quint64 epoch);
    void ensureEventStream(const ResumeImportJob &job, quint64 epoch);
    void finishEventStream(const std::shared_ptr<OpenStream> &stream, bool retry);
    static void closeStreamLater(const std::shared_ptr<OpenStream> &stream);
    void mergePreview(const ResumeImportJob &job, const ResumeImportPreviewStreamEvent &event, quint64 epoch);
    QCoro::Task<void> fetchImportedResume(ResumeImportJob job, quint64 epoch);
    void scheduleResumeFetch(const ResumeImportJob &job, quint64 epoch);
    void cancelJobObservation(const ResumeImportJob &job);

    // Pending-record operations, each one action under the lock. They reach the store and the lock
    // only (not this object), so a clear started by a late result still runs after disposal.
    QCoro::Task<Result<void>> writePending(ResumeImportPendingRecord record);
    QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> readPending(QString accountScope);
    QCoro::Task<void> clearPending(QString accountScope);
    QCoro::Task<void> clearPendingIfExact(ResumeImportPendingRecord record);
    QCoro::Task<void> clearPendingIfMatching(QString accountScope, QString requestId);

    // `request` bounded to 10 s; a time-out or an exception becomes the Error.
    template<typename T>
    QCoro::Task<Result<T>> bounded(QCoro::Task<Result<T>> request, std::chrono::milliseconds limit = requestTimeout);

    void startTimer(TimerMap &timers, const QString &key, std::chrono::milliseconds delay, std::function<void()> onFire);
    static void cancelTimer(TimerMap &timers, const QString &key);
    static void cancelAllTimers(TimerMap &timers);
    void cancelRequestTimers(const QString &requestId);

    ResumeImportAccountScopeProvider &m_accountScopes;
    ResumeReader m_readResume;
    ResumeImportPendingStore &m_pendingStore;
    ResumeImportRepository &m_repository;
    Clock &m_clock;
    RequestIdGenerator m_requestIds;

    QList<ResumeImportSession> m_sessions; // insertion order
    TimerMap m_pollTimers;
    TimerMap m_resumeFetchTimers;
    TimerMap m_eventRetryTimers;
    TimerMap m_previewNotifyTimers;
    std::map<qint64, std::shared_ptr<OpenStream>> m_eventStreams;
    QHash<QString, int> m_streamFailureCounts;
    QSet<QString> m_streamsGivenUp;
    QSet<qint64> m_pollsInFlight;
    QSet<QString> m_resumeFetchesInFlight;
    QSet<qint64> m_acknowledgementsInFlight;
    QHash<QString, QPointer<ResumeImportUploadCancellation>> m_uploads;
    std::shared_ptr<PendingLock> m_pendingLock;
    std::optional<QString> m_accountScope;
    quint64 m_epoch = 0;
    std::shared_ptr<OneShotCompletion> m_recovery;
    bool m_recoveryDone = false;
    bool m_authenticated = true;
    bool m_disposed = false;
};

} // namespace vq
