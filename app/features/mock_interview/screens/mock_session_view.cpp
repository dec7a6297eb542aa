#include "mock_session_view.h"

#include "utils/clock.h"
#include "utils/detached_task.h"

#include <QCoro/QCoroTask>

using namespace std::chrono_literals;

namespace vq {

MockSessionView::MockSessionView(MockInterviewSessionCoordinator &coordinator, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_coordinator(&coordinator)
    , m_questionRows(new CopilotQuestionRowModel(this))
    , m_transcriptRows(new CopilotTranscriptRowModel(this))
    , m_stageTimer(clock.createTimer())
{
    connect(m_stageTimer.get(), &AppTimer::timeout, this, &MockSessionView::answeringChanged);
    connect(&coordinator, &MockInterviewSessionCoordinator::changed, this, &MockSessionView::rebuild);
    rebuild();
}

MockSessionView::~MockSessionView() = default;

QObject *MockSessionView::inputLevel() const
{
    return m_coordinator ? m_coordinator->inputLevel() : nullptr;
}

void MockSessionView::rebuild()
{
    if (!m_coordinator) {
        return;
    }
    ++m_rebuilds;
    m_presenter = MockSessionPresenter::of(*m_coordinator);
    m_questions.clear();
    m_questionTags.clear();
    for (const CopilotQuestionView &question : m_presenter.questions) {
        m_questions.append(question.toVariant());
        if (const auto tag = mockQuestionTag(m_presenter, question)) {
            m_questionTags.insert(question.id, QVariantMap { { QStringLiteral("label"), mockQuestionTagLabel(*tag) },
                                                   { QStringLiteral("accent"), *tag == MockQuestionTag::liveAssist } });
        }
    }
    m_questionRows->setRows(m_presenter.questions);
    m_transcriptRows->setRows(m_presenter.transcript);
    if (m_presenter.turn == MockTurn::listening) {
        if (!m_stageTimer->isActive()) {
            m_stageTimer->start(1s);
        }
    } else {
        m_stageTimer->stop();
    }
    Q_EMIT presenterChanged();
    Q_EMIT answeringChanged();
}

QString MockSessionView::transcriptSignature() const
{
    QStringList parts;
    parts.reserve(m_presenter.transcript.size());
    for (const CopilotTranscriptLine &line : m_presenter.transcript) {
        parts.append(line.id + QLatin1Char(':') + QString::number(line.text.size()));
    }
    return parts.join(QLatin1Char('|'));
}

QDateTime MockSessionView::deadline() const
{
    return m_coordinator ? m_coordinator->deadline().value_or(QDateTime()) : QDateTime();
}

std::optional<std::chrono::milliseconds> MockSessionView::answeringFor() const
{
    if (!m_coordinator || m_presenter.turn != MockTurn::listening) {
        return std::nullopt;
    }
    return m_coordinator->answeringFor();
}

QString MockSessionView::answeredText() const
{
    const auto answering = answeringFor();
    if (!answering) {
        return {};
    }
    const qint64 seconds = std::max<qint64>(0, answering->count() / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool MockSessionView::wrapUp() const
{
    const auto answering = answeringFor();
    return answering && *answering >= 50s;
}

void MockSessionView::end()
{
    if (m_coordinator) {
        startDetached(m_coordinator->stop(), "mock session stop");
    }
}

} // namespace vq
