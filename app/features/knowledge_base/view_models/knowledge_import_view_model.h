#pragma once

#include "interview/domain/knowledge_base.h"

#include "utils/result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class InterviewRepository;
class PreferencesStore;

// Where a running document import stands.
enum class KnowledgeImportUploadStage { idle, preparing, uploading, submitting };

// "KnowledgeImportUploadStage." followed by the value's name.
[[nodiscard]] QString knowledgeImportUploadStageText(KnowledgeImportUploadStage stage);

// 3 s × 2^min(max(failures, 0), 4): 3, 6, 12, 24, then 48 s at most.
[[nodiscard]] std::chrono::milliseconds knowledgeImportBackoff(int failures);

// The state of document import: uploads the chosen files and creates one import batch, keeps the
// recent batches and polls them while one is still being extracted (only while monitoring), hides
// the batches the user has finished with across restarts, reloads one batch for review, and saves
// a reviewed selection through an idempotent save attempt that it polls until the outcome.
//
// One import, one list refresh and one save at a time. The texts of its errors are English in
// every language. Every change emits changed(), never after dispose(); work under way then ends
// quietly (a save poll ends with KnowledgeImportCancelledException).
class KnowledgeImportViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen that shows imports")
    Q_PROPERTY(UploadStage uploadStage READ qmlUploadStage NOTIFY changed)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool isLoadingBatches READ isLoadingBatches NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool hasActiveBatches READ hasActiveBatches NOTIFY changed)
    // The label of the hosts' import action in both languages (knowledgeImportActionLabel).
    Q_PROPERTY(QString actionLabelZh READ actionLabelZh NOTIFY changed)
    Q_PROPERTY(QString actionLabelEn READ actionLabelEn NOTIFY changed)

public:
    enum UploadStage {
        Idle = int(KnowledgeImportUploadStage::idle),
        Preparing = int(KnowledgeImportUploadStage::preparing),
        Uploading = int(KnowledgeImportUploadStage::uploading),
        Submitting = int(KnowledgeImportUploadStage::submitting),
    };
    Q_ENUM(UploadStage)

    static constexpr std::chrono::milliseconds pollInterval{3000};
    static constexpr std::chrono::milliseconds saveTimeout{600000};
    static constexpr int batchListLimit = 20;
    static constexpr int maxStoredDismissedIds = 200;
    static constexpr int maxFiles = 5;
    static inline const QString dismissedBatchIdsKey = QStringLiteral("velmotin.knowledge_import.dismissed_batch_ids.v1");

    // A fresh UUID v4 text per call.
    using RequestIdFactory = std::function<QString()>;
    // The system's random UUID v4, as text without braces.
    static QString randomRequestId();

    // The repository, store and clock must outlive every task this view model starts. Without a
    // factory the request ids are randomRequestId().
    KnowledgeImportViewModel(InterviewRepository &repository, PreferencesStore &preferences, Clock &clock, RequestIdFactory requestIds = {},
                             QObject *parent = nullptr);
    ~KnowledgeImportViewModel() override;

    // Checks the files (1 to 5, PDF or Markdown, not empty, within their size), uploads them one
    // by one and creates the batch; the batch comes first in the list afterwards.
    QCoro::Task<Result<KnowledgeImportBatch>> importFiles(QList<KnowledgeImportFile> files);
    // While preparing or uploading: the import ends with KnowledgeImportCancelledException.
    Q_INVOKABLE void cancelUpload();
    QCoro::Task<Result<void>> refreshBatches();
    // refreshBatches without waiting (the recent imports' "重试").
    Q_INVOKABLE void reloadBatches();
    Q_INVOKABLE void startMonitoring();
    Q_INVOKABLE void stopMonitoring();
    QCoro::Task<Result<KnowledgeImportBatch>> loadBatch(qint64 id);
    Q_INVOKABLE void dismissBatch(qint64 id);
    // The number of entries stored. The same candidates of the same scope reuse the request id and
    // the attempt until an attempt fails; a succeeded save of them answers again without a request.
    QCoro::Task<Result<qint64>> saveCandidates(QList<KnowledgeImportCandidate> candidates, QString scope);
    void dispose();

    [[nodiscard]] KnowledgeImportUploadStage uploadStage() const { return m_uploadStage; }
    [[nodiscard]] double uploadProgress() const { return m_uploadProgress; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool isLoadingBatches() const { return m_isLoadingBatches; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    // The batch list without the dismissed batches, in list order.
    [[nodiscard]] QList<KnowledgeImportBatch> batches() const;
    // Some batch of the whole list (dismissed ones included) is queued or running.
    [[nodiscard]] bool hasActiveBatches() const;
    [[nodiscard]] const QSet<qint64> &dismissedBatchIds() const { return m_dismissed; }
    [[nodiscard]] bool isPollScheduled() const;
    [[nodiscard]] int pollFailureCount() const { return m_pollFailureCount; }
    [[nodiscard]] QString actionLabelZh() const;
    [[nodiscard]] QString actionLabelEn() const;

Q_SIGNALS:
    void changed();

private:
    struct SaveOperation {
        QString snapshotKey;
        QString requestId;
        QList<KnowledgeImportCandidate> candidates;
        std::optional<qint64> attemptId;
        std::optional<KnowledgeImportSaveAttempt> attempt;
    };

    QCoro::Task<Result<KnowledgeImportBatch>> runImport(QList<KnowledgeImportFile> files);
    Result<KnowledgeImportBatch> failImport(std::exception_ptr error);
    QCoro::Task<Result<qint64>> runSave(QList<KnowledgeImportCandidate> candidates, QString scope);
    Result<qint64> saveTimeoutResult();
    void upsertBatch(const KnowledgeImportBatch &batch);
    void schedulePollIfNeeded();
    void ensureDismissedBatchIdsLoaded();
    void persistDismissedBatchIds(QSet<qint64> snapshot);
    void setError(const std::exception_ptr &error);
    void notify();
    [[nodiscard]] bool deadlineReached(qint64 deadline) const;
    [[nodiscard]] UploadStage qmlUploadStage() const { return UploadStage(int(m_uploadStage)); }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    InterviewRepository &m_repository;
    PreferencesStore &m_preferences;
    Clock &m_clock;
    RequestIdFactory m_requestIds;
    std::unique_ptr<AppTimer> m_pollTimer;

    KnowledgeImportUploadStage m_uploadStage = KnowledgeImportUploadStage::idle;
    double m_uploadProgress = 0;
    std::optional<QString> m_errorMessage;
    bool m_isLoadingBatches = false;
    bool m_isSaving = false;
    QList<KnowledgeImportBatch> m_allBatches;
    QSet<qint64> m_dismissed;
    bool m_dismissedLoaded = false;
    bool m_isMonitoring = false;
    bool m_disposed = false;
    int m_pollFailureCount = 0;
    QPointer<KnowledgeImportUploadCancellation> m_cancellation;
    std::optional<SaveOperation> m_save;
};

} // namespace vq
