#include "interview_jd_selector.h"

#include "services/service_registry.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

InterviewJdSelector::InterviewJdSelector(JdAnalysisRepository &repository, std::optional<InterviewJdAttachment> current,
                                         QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_current(std::move(current))
{
}

void InterviewJdSelector::load()
{
    const int generation = ++m_generation;
    // The failure view stays until the new result replaces it.
    if (m_phase != Failed) {
        m_phase = Loading;
        Q_EMIT changed();
    }
    startDetached(run(generation), "load job-description analyses");
}

QCoro::Task<void> InterviewJdSelector::run(int generation)
{
    const Result<JdAnalysisAttemptList> first = co_await guarded(this, m_repository.listAttempts(1));
    bool failed = first.isError();
    QList<JdAnalysisAttemptSummary> attempts;
    if (!failed) {
        attempts = first.value().attempts;
        // Later pages one after another; a dialog closed meanwhile asks for none of them.
        for (int page = 2; page <= first.value().totalPages; ++page) {
            const Result<JdAnalysisAttemptList> next = co_await guarded(this, m_repository.listAttempts(page));
            if (next.isError()) {
                failed = true;
                break;
            }
            attempts += next.value().attempts;
        }
    }
    if (generation != m_generation) {
        co_return;
    }
    if (failed) {
        m_phase = Failed;
        m_rows.clear();
        Q_EMIT changed();
        co_return;
    }
    rebuild(attempts);
}

void InterviewJdSelector::rebuild(const QList<JdAnalysisAttemptSummary> &attempts)
{
    m_rows.clear();
    bool currentListed = false;
    for (const JdAnalysisAttemptSummary &attempt : attempts) {
        if (attempt.status != JdAnalysisAttemptStatus::succeeded) {
            continue;
        }
        currentListed = currentListed || (m_current && m_current->attemptId == attempt.attemptId);
        m_rows.append({attempt.attemptId, attempt.title});
    }
    m_currentMissing = m_current && !currentListed;
    if (m_currentMissing) {
        m_rows.prepend(*m_current);
    }
    m_phase = Loaded;
    Q_EMIT changed();
}

QVariantList InterviewJdSelector::rows() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const InterviewJdAttachment &row = m_rows.at(i);
        out.append(QVariantMap{{QStringLiteral("attemptId"), row.attemptId},
                               {QStringLiteral("title"), row.title},
                               {QStringLiteral("selected"), m_current && m_current->attemptId == row.attemptId},
                               {QStringLiteral("missing"), m_currentMissing && i == 0}});
    }
    return out;
}

std::optional<InterviewJdAttachment> InterviewJdSelector::attachmentAt(int row) const
{
    if (m_phase != Loaded || row < 0 || row >= m_rows.size()) {
        return std::nullopt;
    }
    return m_rows.at(row);
}

void InterviewJdSelector::choose(int row)
{
    if (const auto attachment = attachmentAt(row)) {
        Q_EMIT selected(attachment->attemptId, attachment->title);
    }
}

InterviewJdSelector *makeInterviewJdSelector(ServiceRegistry &registry, std::optional<InterviewJdAttachment> current, QObject *parent)
{
    return new InterviewJdSelector(registry.get<JdAnalysisRepository>(), std::move(current), parent);
}

} // namespace vq
