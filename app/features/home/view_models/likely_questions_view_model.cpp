#include "likely_questions_view_model.h"

#include "copilot/view_models/copilot_view_model.h"
#include "resume_analysis/domain/resume_analysis_summary.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QVariantMap>

namespace vq {

LikelyQuestionsViewModel::LikelyQuestionsViewModel(JdAnalysisRepository &jobs, ResumeAnalysisRepository &resumes, Clock &clock,
                                                   QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_resumes(resumes)
    , m_pollTimer(clock.createTimer())
{
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] { reload(false); });
}

LikelyQuestionsViewModel::~LikelyQuestionsViewModel()
{
    markGone(this);
    dispose();
}

QVariantList LikelyQuestionsViewModel::questionsList() const
{
    QVariantList list;
    for (const LikelyQuestion &question : m_questions) {
        list.append(QVariantMap{{QStringLiteral("topicIndex"), question.topicIndex},
                                {QStringLiteral("topic"), question.topic},
                                {QStringLiteral("text"), question.text}});
    }
    return list;
}

void LikelyQuestionsViewModel::update(CopilotViewModel &copilot)
{
    if (!copilot.resumesLoaded() && !copilot.resumesLoadFailed()) {
        return;
    }
    const auto &settings = copilot.interviewSettings();
    update(settings.jdAttachment ? std::optional<qint64>(settings.jdAttachment->attemptId) : std::nullopt,
           settings.resume ? std::optional<QString>(settings.resume->id) : std::nullopt);
}

void LikelyQuestionsViewModel::update(std::optional<qint64> attemptId, std::optional<QString> resumeId)
{
    if (m_configured && attemptId == m_attemptId && resumeId == m_resumeId) {
        return;
    }
    const bool jobChanged = !m_configured || attemptId != m_attemptId;
    m_configured = true;
    m_attemptId = attemptId;
    m_resumeId = resumeId;
    if (jobChanged) {
        m_jobAnalyzing = false;
    }
    if (jobChanged || !attemptId || m_state == State::loading) {
        reload(true);
    }
}

void LikelyQuestionsViewModel::reload(bool showLoading)
{
    if (!m_configured || m_disposed) {
        return;
    }
    m_pollTimer->stop();
    const int generation = ++m_generation;
    if (showLoading) {
        m_state = State::loading;
        Q_EMIT changed();
    }
    startDetached(load(generation), "likely questions");
}

QCoro::Task<void> LikelyQuestionsViewModel::load(int generation)
{
    Outcome outcome;
    if (m_attemptId) {
        outcome = co_await guarded(this, loadJob(*m_attemptId));
    } else if (m_resumeId) {
        outcome = co_await guarded(this, loadResume(*m_resumeId));
    } else {
        outcome.state = State::noMaterials;
    }
    if (m_disposed || generation != m_generation) {
        co_return;
    }
    if (outcome.jobAnalyzing) {
        m_jobAnalyzing = *outcome.jobAnalyzing;
    }
    m_state = outcome.state;
    m_source = outcome.source;
    m_questions = outcome.questions;
    m_totalCount = outcome.totalCount;
    Q_EMIT changed();
    if (m_state == State::analyzing) {
        m_pollTimer->start(pollInterval);
    }
}

QCoro::Task<LikelyQuestionsViewModel::Outcome> LikelyQuestionsViewModel::loadJob(qint64 attemptId)
{
    Outcome outcome;
    outcome.source = LikelyQuestionsSource::job;
    const Result<JdAnalysisAttemptDetail> detail = co_await guarded(this, m_jobs.getAttempt(attemptId));
    if (m_disposed) {
        co_return outcome;
    }
    if (detail.isError()) {
        outcome.state = State::loadFailed;
        co_return outcome;
    }
    const JdAnalysisAttemptStatus status = detail.value().status;
    const bool analyzing = status == JdAnalysisAttemptStatus::queued || status == JdAnalysisAttemptStatus::running;
    if (status == JdAnalysisAttemptStatus::failed || status == JdAnalysisAttemptStatus::abandoned) {
        outcome.state = State::analysisFailed;
    } else if (analyzing) {
        outcome.state = State::analyzing;
    } else if (!detail.value().reportV2) {
        outcome.state = State::jobOldReport;
    } else {
        QList<AnalysisTopic> topics;
        for (const JdAnalysisTopic &topic : detail.value().reportV2->topics) {
            AnalysisTopic entry{topic.title, {}};
            for (const JdAnalysisTopicQuestion &question : topic.questions) {
                entry.questions.append(question.text);
            }
            topics.append(entry);
        }
        outcome = ready(LikelyQuestionsSource::job, topics);
    }
    outcome.jobAnalyzing = analyzing;
    co_return outcome;
}

QCoro::Task<LikelyQuestionsViewModel::Outcome> LikelyQuestionsViewModel::loadResume(QString resumeId)
{
    Outcome outcome;
    outcome.source = LikelyQuestionsSource::resume;
    bool numeric = false;
    const qint64 id = resumeId.toLongLong(&numeric);
    if (!numeric) {
        outcome.state = State::resumeNotAnalyzed;
        co_return outcome;
    }
    const Result<ResumeAnalysisAttemptList> attempts = co_await guarded(this, m_resumes.listAttempts(1, id));
    if (m_disposed) {
        co_return outcome;
    }
    if (attempts.isError()) {
        outcome.state = State::loadFailed;
        co_return outcome;
    }
    const ResumeAnalysisResumeSummary summary = summarizeResumeAnalysis(attempts.value().attempts);
    if (summary.latestSuccessfulAttempt) {
        const Result<ResumeAnalysisAttemptDetail> detail = co_await guarded(this, m_resumes.getAttempt(summary.latestSuccessfulAttempt->attemptId));
        if (m_disposed) {
            co_return outcome;
        }
        if (detail.isError()) {
            outcome.state = State::loadFailed;
            co_return outcome;
        }
        if (detail.value().reportV5) {
            QList<AnalysisTopic> topics;
            for (const ResumeAnalysisTopic &topic : detail.value().reportV5->topics) {
                AnalysisTopic entry{topic.title, {}};
                for (const ResumeAnalysisTopicQuestion &question : topic.questions) {
                    entry.questions.append(question.text);
                }
                topics.append(entry);
            }
            co_return ready(LikelyQuestionsSource::resume, topics);
        }
    }
    switch (summary.status) {
    case ResumeAnalysisResumeStatus::running:
    case ResumeAnalysisResumeStatus::updating:
        outcome.state = State::analyzing;
        break;
    case ResumeAnalysisResumeStatus::failed:
        outcome.state = State::analysisFailed;
        break;
    default:
        outcome.state = State::resumeNotAnalyzed;
        break;
    }
    co_return outcome;
}

LikelyQuestionsViewModel::Outcome LikelyQuestionsViewModel::ready(LikelyQuestionsSource source, const QList<AnalysisTopic> &topics)
{
    Outcome outcome;
    outcome.state = State::ready;
    outcome.source = source;
    for (int i = 0; i < topics.size(); ++i) {
        outcome.totalCount += static_cast<int>(topics[i].questions.size());
        if (outcome.questions.size() < 3 && !topics[i].questions.isEmpty()) {
            outcome.questions.append(LikelyQuestion{i, topics[i].title, topics[i].questions.first()});
        }
    }
    return outcome;
}

void LikelyQuestionsViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_pollTimer->stop();
}

} // namespace vq
