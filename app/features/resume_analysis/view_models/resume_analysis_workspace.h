#pragma once

#include "resume_analysis/view_models/resume_analysis_view_model.h"

#include "l10n/app_localizations.h"
#include "utils/guarded.h"

#include <QColor>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

class Navigator;

// The report of one attempt as its views read it, free of language: the stale flag, which schema
// it carries ("v5", "older" or "none" when nothing is readable), the trimmed error code and
// message, and the parts of its report. Current schema: the impression, the first questions (the
// first question of each of topics 0 to 2 that has one), the topics with their answer points split
// at the think-first prefix and their quotes bare, the checklist. Older schema: the hero, the four
// sections that have rows (each row with its key, title, badge, preview, tone and detail fields),
// the next step and the limits that say something.
[[nodiscard]] QVariantMap resumeAnalysisReportData(const ResumeAnalysisAttemptDetail &attempt);
// Whether a current-schema report holds anything to show: an impression, a topic or a checklist
// item. One without counts as no report.
[[nodiscard]] bool resumeAnalysisReportV5HasContent(const ResumeAnalysisReportV5 &report);

// What the analysis tab shows for one view model: it decides afresh at every change of the view
// model which single surface stands (loading, a failure, the setup, the progress or the report),
// gives each its texts in the active language, and runs the surfaces' buttons on the view model.
// It keeps no state of its own besides the host's two callbacks.
class ResumeAnalysisWorkspace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::ResumeAnalysisViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool zh READ zh WRITE setZh NOTIFY changed)
    Q_PROPERTY(QString surface READ surface NOTIFY changed)
    Q_PROPERTY(QVariantMap failure READ failure NOTIFY changed)
    Q_PROPERTY(QVariantMap setup READ setup NOTIFY changed)
    Q_PROPERTY(QVariantMap progress READ progress NOTIFY changed)
    Q_PROPERTY(QVariantMap reportPage READ reportPage NOTIFY changed)
    Q_PROPERTY(QVariantMap report READ report NOTIFY reportChanged)

public:
    // The state-to-surface decision, first matching row first.
    enum class Row { loading, attemptsFailed, setup, loadingAttempt, attemptFailed, pollingFailed, progress, attemptNotFinished, report };

    explicit ResumeAnalysisWorkspace(QObject *parent = nullptr);
    ~ResumeAnalysisWorkspace() override;

    [[nodiscard]] ResumeAnalysisViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(ResumeAnalysisViewModel *viewModel);
    [[nodiscard]] bool zh() const { return m_l10n.isZh(); }
    void setZh(bool zh);
    // Opens the points purchase and returns when it has closed (the detail's paywall).
    void setTopUpAction(std::function<QCoro::Task<void>()> topUp) { m_topUp = std::move(topUp); }

    [[nodiscard]] Row row() const;
    [[nodiscard]] QString surface() const;
    // {title, message, primaryLabel ("" for the default), hasSecondary}
    [[nodiscard]] QVariantMap failure() const;
    // {options: [{displayTier, name, description, cost, duration, free, accessibleName}], selectedTier,
    //  configState ("loading" | "tiers" | "failed"), saveFailed, hasIssue, issueTitle, issueDescription,
    //  insufficientPoints, issueActionLabel, summary, hasBalance, balanceText, startLabel, startEnabled,
    //  creating}
    [[nodiscard]] QVariantMap setup() const;
    // {queued, elapsedText, hasDuration, durationText, hasPrevious}
    [[nodiscard]] QVariantMap progress() const;
    // {failedUpdateNotice, liveNotice, loadFailedNotice (texts, "" when absent), updateLabel}
    [[nodiscard]] QVariantMap reportPage() const;
    // resumeAnalysisReportData of the selected attempt (empty without one).
    [[nodiscard]] QVariantMap report() const;

    // The tier option of an attempt's tier, else the selected one.
    [[nodiscard]] std::optional<ResumeAnalysisTierOption> tierForAttempt(const ResumeAnalysisAttemptDetail &attempt) const;
    // The setup's create rule.
    [[nodiscard]] bool createEnabled() const;

    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void secondaryAction();
    Q_INVOKABLE void chooseTier(const QString &displayTier);
    Q_INVOKABLE void create();
    Q_INVOKABLE void retrySave();
    Q_INVOKABLE void retryConfig();
    Q_INVOKABLE void issueAction();
    Q_INVOKABLE void viewPreviousReport();
    Q_INVOKABLE void startInterview();
    Q_INVOKABLE void updateReport();
    Q_INVOKABLE void topUp();
    QCoro::Task<void> topUpSequence();

Q_SIGNALS:
    void viewModelChanged();
    void changed();
    // The shown attempt or its report changed (not at every poll, so the report keeps its state).
    void reportChanged();
    // The report's start-interview button (the detail runs its own flow).
    void startInterviewRequested();

private:
    [[nodiscard]] std::optional<ResumeAnalysisIssue> setupIssue() const;
    [[nodiscard]] bool chosenAttemptFailedToLoad() const;
    void onViewModelChanged();
    [[nodiscard]] QString reportSignature() const;

    QPointer<ResumeAnalysisViewModel> m_viewModel;
    QMetaObject::Connection m_connection;
    AppLocalizations m_l10n = AppLocalizations::resolve(QStringLiteral("zh"));
    std::function<QCoro::Task<void>()> m_topUp;
    QString m_reportSignature;
};

// The history of one resume's attempts: newest first, the shown attempt ticked; choosing one
// selects it on the view model and, once its detail has loaded or failed, closes the page once.
class ResumeAnalysisHistory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::ResumeAnalysisViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool zh READ zh WRITE setZh NOTIFY changed)
    // [{attemptId, title, statusText, tone ("amber" | "green" | "red"), time, selected, accessibleName}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit ResumeAnalysisHistory(QObject *parent = nullptr);

    [[nodiscard]] ResumeAnalysisViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(ResumeAnalysisViewModel *viewModel);
    [[nodiscard]] bool zh() const { return m_l10n.isZh(); }
    void setZh(bool zh);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool loading() const;

    Q_INVOKABLE void choose(qint64 attemptId);
    QCoro::Task<void> chooseAndClose(qint64 attemptId);

Q_SIGNALS:
    void viewModelChanged();
    void changed();
    // The page is to close (at most once per page).
    void closeRequested();

private:
    QPointer<ResumeAnalysisViewModel> m_viewModel;
    QMetaObject::Connection m_connection;
    AppLocalizations m_l10n = AppLocalizations::resolve(QStringLiteral("zh"));
    bool m_closing = false;
    GoneMark m_gone{this};
};

// The text rules for QML, in the language given by `zh`.
class ResumeAnalysisText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString twoDigits(qint64 number);
    Q_INVOKABLE static QString firstQuestionsHeading(bool zh, qint64 count);
    Q_INVOKABLE static QString evidenceCountLine(bool zh, qint64 count);
    // The status badge's texts and tone by the status's name ("ready" …); an unknown name reads as
    // "unavailable".
    Q_INVOKABLE static QString statusLabel(bool zh, const QString &status);
    Q_INVOKABLE static QString actionLabel(bool zh, const QString &status);
    Q_INVOKABLE static QColor statusTone(const QString &status);
    Q_INVOKABLE static QString preparingLabel(bool zh);
    Q_INVOKABLE static QString openLabel(bool zh);
};

} // namespace vq
