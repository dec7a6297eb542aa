#pragma once

#include "jd_analysis/data/jd_analysis_repository.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class CopilotViewModel;

enum class LikelyQuestionsSource { job, resume };

// One topic of an analysis report: its title and its questions, in order.
struct AnalysisTopic {
    QString title;
    QStringList questions;
};

struct LikelyQuestion {
    int topicIndex = 0;
    QString topic;
    QString text;
};

// Up to three questions the interviewer is likely to ask, from the attached job's analysis, else the
// selected resume's latest analysis. While the analysis is queued or running it is read again every
// 3 s. Only the newest load's result is kept.
class LikelyQuestionsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by Home")
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(int source READ sourceValue NOTIFY changed)
    Q_PROPERTY(QVariantList questions READ questionsList NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(bool jobAnalyzing READ jobAnalyzing NOTIFY changed)

public:
    enum class State { loading, noMaterials, resumeNotAnalyzed, jobOldReport, analyzing, analysisFailed, loadFailed, ready };
    Q_ENUM(State)
    static constexpr std::chrono::milliseconds pollInterval{3000};

    LikelyQuestionsViewModel(JdAnalysisRepository &jobs, ResumeAnalysisRepository &resumes, Clock &clock, QObject *parent = nullptr);
    ~LikelyQuestionsViewModel() override;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] int stateValue() const { return static_cast<int>(m_state); }
    [[nodiscard]] LikelyQuestionsSource source() const { return m_source; }
    [[nodiscard]] int sourceValue() const { return static_cast<int>(m_source); }
    [[nodiscard]] const QList<LikelyQuestion> &questions() const { return m_questions; }
    [[nodiscard]] QVariantList questionsList() const;
    [[nodiscard]] int totalCount() const { return m_totalCount; }
    [[nodiscard]] bool jobAnalyzing() const { return m_jobAnalyzing; }

    // The current job attempt and resume.
    void update(std::optional<qint64> attemptId, std::optional<QString> resumeId);
    // Home's feed: once the copilot's first resume page has loaded, its job and resume.
    void update(CopilotViewModel &copilot);
    Q_INVOKABLE void reload(bool showLoading = false);
    void dispose();

Q_SIGNALS:
    void changed();

private:
    struct Outcome {
        State state = State::noMaterials;
        LikelyQuestionsSource source = LikelyQuestionsSource::job;
        QList<LikelyQuestion> questions;
        int totalCount = 0;
        // Whether the job's analysis was queued or running, when the job was read at all; kept
        // with the result, so that only the newest load sets it.
        std::optional<bool> jobAnalyzing;
    };
    QCoro::Task<void> load(int generation);
    QCoro::Task<Outcome> loadJob(qint64 attemptId);
    QCoro::Task<Outcome> loadResume(QString resumeId);
    static Outcome ready(LikelyQuestionsSource source, const QList<AnalysisTopic> &topics);

    JdAnalysisRepository &m_jobs;
    ResumeAnalysisRepository &m_resumes;
    std::unique_ptr<AppTimer> m_pollTimer;
    State m_state = State::loading;
    LikelyQuestionsSource m_source = LikelyQuestionsSource::job;
    QList<LikelyQuestion> m_questions;
    int m_totalCount = 0;
    bool m_jobAnalyzing = false;
    std::optional<qint64> m_attemptId;
    std::optional<QString> m_resumeId;
    bool m_configured = false;
    int m_generation = 0;
    bool m_disposed = false;
};

} // namespace vq
