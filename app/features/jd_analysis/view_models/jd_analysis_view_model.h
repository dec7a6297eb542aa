#pragma once

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/domain/jd_analysis_records.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class JdAnalysisRepository;
class PointsChangedSignal;
class UserRepository;

// One screenshot attached to the draft. Ready for submission when it has a key, is not uploading
// and has no error. The cancellation is present only while the upload runs.
struct JdAnalysisAttachedImage {
    QString localId;
    QString name;
    qint64 sizeBytes = 0;
    QString contentType;
    std::optional<QString> key;
    bool uploading = false;
    std::optional<QString> error;
    std::shared_ptr<JdAnalysisUploadCancellation> cancellation;

    // The finished upload: `key` (absent keeps the present one) and the error text; never
    // uploading, no cancellation.
    [[nodiscard]] JdAnalysisAttachedImage copyWith(std::optional<QString> newKey, std::optional<QString> newError) const;
    [[nodiscard]] bool isReady() const { return key.has_value() && !uploading && !error.has_value(); }
};

// The state behind the job-description analysis screen: the configuration and the points balance,
// page 1 of the user's analyses, the analysis shown in detail, the draft (text, screenshots, tier),
// its creation and the 2 s poll of a created analysis until it is terminal. Every change emits
// changed(); after dispose() nothing does.
//
// A poll of a created attempt replaces selectedAttempt only while that attempt is selected (or
// none is): selecting another analysis meanwhile keeps it on screen while the poll goes on to the
// terminal status and then reloads page 1.
class JdAnalysisViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the route that shows the analyses")
    Q_PROPERTY(bool isLoadingConfig READ isLoadingConfig NOTIFY changed)
    Q_PROPERTY(bool isLoadingAttempts READ isLoadingAttempts NOTIFY changed)
    Q_PROPERTY(bool isLoadingAttempt READ isLoadingAttempt NOTIFY changed)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QVariant pointsBalance READ pointsBalanceValue NOTIFY changed)
    Q_PROPERTY(QString draftText READ draftText WRITE setDraftText NOTIFY changed)
    Q_PROPERTY(QString selectedTierId READ selectedTierIdText WRITE setSelectedTierIdText NOTIFY changed)
    Q_PROPERTY(QVariantList selectableTiers READ selectableTiersList NOTIFY changed)
    Q_PROPERTY(QVariantList attempts READ attemptsList NOTIFY changed)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed)
    Q_PROPERTY(QVariantList images READ imagesList NOTIFY changed)
    Q_PROPERTY(bool hasUploadingImages READ hasUploadingImages NOTIFY changed)
    Q_PROPERTY(QVariant selectedAttemptId READ selectedAttemptIdValue NOTIFY changed)
    Q_PROPERTY(QVariant loadingAttemptId READ loadingAttemptIdValue NOTIFY changed)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollInterval{2000};

    JdAnalysisViewModel(JdAnalysisRepository &repository, UserRepository &users, PointsChangedSignal *pointsChanged, Clock &clock,
                        std::optional<qint64> initialAttemptId = std::nullopt, std::optional<int> initialTopicIndex = std::nullopt,
                        QObject *parent = nullptr);
    ~JdAnalysisViewModel() override;

    // The configuration (with the balance alongside), page 1, then the initial attempt if any.
    QCoro::Task<void> load();
    QCoro::Task<void> refreshAttempts();
    QCoro::Task<void> selectAttempt(qint64 attemptId);
    // One at a time (a call while one runs does nothing). The draft keeps one request id until the
    // cloud answers it with success or a definite refusal, so a retry never orders twice.
    QCoro::Task<void> createAnalysis();
    QCoro::Task<void> refreshPointsBalance();
    // Checks the screenshot, then uploads it at once; completes when the upload has ended.
    QCoro::Task<void> attachImage(QByteArray bytes, QString contentType, QString name);
    // Starts polling `attemptId` (at once, then every 2 s until terminal); returns at once.
    void pollAttemptUntilTerminal(qint64 attemptId);
    // Cancels the entry's upload if it still runs and drops the entry.
    Q_INVOKABLE void removeImage(const QString &localId);
    // Leaves the shown analysis for a new draft; the draft itself stays.
    Q_INVOKABLE void startNew();
    // The initial topic, once, for the initial attempt.
    std::optional<int> takeInitialTopicIndex(qint64 attemptId);
    void dispose();

    // The screens' actions, each starting its task.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(qint64 attemptId);
    Q_INVOKABLE void create();
    Q_INVOKABLE void attach(const QByteArray &bytes, const QString &contentType, const QString &name);

    [[nodiscard]] const std::optional<JdAnalysisConfig> &config() const { return m_config; }
    [[nodiscard]] const QList<JdAnalysisAttemptSummary> &attempts() const { return m_attempts; }
    [[nodiscard]] int totalPages() const { return m_totalPages; }
    [[nodiscard]] const std::optional<JdAnalysisAttemptDetail> &selectedAttempt() const { return m_selectedAttempt; }
    [[nodiscard]] std::optional<qint64> loadingAttemptId() const { return m_loadingAttemptId; }
    [[nodiscard]] const QString &draftText() const { return m_draftText; }
    void setDraftText(const QString &text);
    [[nodiscard]] const std::optional<QString> &selectedTierId() const { return m_selectedTierId; }
    void setSelectedTierId(std::optional<QString> id);
    [[nodiscard]] const QList<JdAnalysisAttachedImage> &images() const { return m_images; }
    [[nodiscard]] bool isLoadingConfig() const { return m_isLoadingConfig; }
    [[nodiscard]] bool isLoadingAttempts() const { return m_isLoadingAttempts; }
    [[nodiscard]] bool isLoadingAttempt() const { return m_isLoadingAttempt; }
    [[nodiscard]] bool isCreating() const { return m_isCreating; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] std::optional<qint64> pointsBalance() const { return m_pointsBalance; }
    [[nodiscard]] bool isPolling() const;

    // Derived: the tiers on offer (the free one leaves once it was used), the chosen one of them,
    // and whether an upload runs.
    [[nodiscard]] QList<JdAnalysisTier> selectableTiers() const;
    [[nodiscard]] std::optional<JdAnalysisTier> selectedTier() const;
    [[nodiscard]] bool hasUploadingImages() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> loadConfig();
    QCoro::Task<void> loadAttempt(qint64 attemptId);
    QCoro::Task<void> pollOnceAndMaybeContinue(qint64 attemptId);
    void cancelPolling();
    void replaceImage(const QString &localId, std::optional<QString> key, std::optional<QString> error);
    QString newRequestId();
    void notify();
    void setError(const std::exception_ptr &error);

    [[nodiscard]] bool hasConfig() const { return m_config.has_value(); }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] QVariant pointsBalanceValue() const;
    [[nodiscard]] QString selectedTierIdText() const { return m_selectedTierId.value_or(QString()); }
    void setSelectedTierIdText(const QString &id);
    [[nodiscard]] QVariantList selectableTiersList() const;
    [[nodiscard]] QVariantList attemptsList() const;
    [[nodiscard]] QVariantList imagesList() const;
    [[nodiscard]] QVariant selectedAttemptIdValue() const;
    [[nodiscard]] QVariant loadingAttemptIdValue() const;

    JdAnalysisRepository &m_repository;
    UserRepository &m_users;
    QPointer<PointsChangedSignal> m_pointsChanged;
    Clock &m_clock;
    std::unique_ptr<AppTimer> m_pollTimer;
    qint64 m_pollAttemptId = 0;
    bool m_pollInFlight = false;
    bool m_pollActive = false;
    bool m_disposed = false;
    std::optional<qint64> m_initialAttemptId;
    std::optional<int> m_initialTopicIndex;
    qint64 m_lastRequestId = 0;
    // The request id of the draft's creation while the cloud has not answered it for sure.
    std::optional<QString> m_draftRequestId;

    std::optional<JdAnalysisConfig> m_config;
    QList<JdAnalysisAttemptSummary> m_attempts;
    int m_totalPages = 1;
    std::optional<JdAnalysisAttemptDetail> m_selectedAttempt;
    std::optional<qint64> m_loadingAttemptId;
    QString m_draftText;
    std::optional<QString> m_selectedTierId;
    QList<JdAnalysisAttachedImage> m_images;
    bool m_isLoadingConfig = false;
    bool m_isLoadingAttempts = false;
    bool m_isLoadingAttempt = false;
    bool m_isCreating = false;
    std::optional<QString> m_errorMessage;
    std::optional<qint64> m_pointsBalance;
};

} // namespace vq
