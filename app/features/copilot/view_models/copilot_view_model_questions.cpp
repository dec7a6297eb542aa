// Which question the copilot view model shows, and how new questions are noticed and opened.
#include "copilot_view_model.h"

#include "utils/detached_task.h"

namespace vq {

std::optional<InterviewCopilotMessage> CopilotViewModel::currentQuestionMessage() const
{
    const CopilotQuestionListModel &questions = m_messages.questions();
    if (m_currentQuestionIndex >= 0 && m_currentQuestionIndex < questions.count()) {
        return questions.at(m_currentQuestionIndex);
    }
    return std::nullopt;
}

void CopilotViewModel::assignCurrentQuestionIndex(int index)
{
    if (index == m_currentQuestionIndex) {
        return;
    }
    m_currentQuestionIndex = index;
    const CopilotQuestionListModel &questions = m_messages.questions();
    if (index >= 0 && index < questions.count()) {
        m_currentQuestionId = questions.at(index).id;
    } else {
        m_currentQuestionId.reset();
    }
    // Its listeners (the selection analytics among them) run during the assignment.
    Q_EMIT currentQuestionIndexChanged();
}

void CopilotViewModel::setCurrentQuestionIndex(int index)
{
    assignCurrentQuestionIndex(index);
}

bool CopilotViewModel::selectQuestionById(const QString &id, QuestionSelectionSource source)
{
    const int position = m_messages.questions().rowOf(id);
    if (position < 0) {
        return false;
    }
    m_selectionSource = source;
    assignCurrentQuestionIndex(position);
    m_selectionSource = QuestionSelectionSource::user;
    return true;
}

void CopilotViewModel::trackQuestionSelection()
{
    const QuestionSelectionSource source = m_selectionSource;
    const std::optional<QString> previousId = m_lastSelectedQuestionId;
    const std::optional<InterviewCopilotMessage> current = currentQuestionMessage();
    m_lastSelectedQuestionId = current ? std::optional<QString>(current->id) : std::nullopt;
    if (!current) {
        return;
    }
    const QString &id = current->id;
    if (previousId == id) {
        return;
    }
    const QDateTime now = m_clock.now();
    if (source == QuestionSelectionSource::autoJump) {
        m_pendingAutoJump = AutoJump{previousId, id, now};
        return;
    }
    auto presented = m_presentedQuestions.find(id);
    if (presented != m_presentedQuestions.end() && presented->awaitingOpen) {
        presented->awaitingOpen = false;
        trackInterviewAction(QStringLiteral("new_question_opened"),
            {{QStringLiteral("via"), source == QuestionSelectionSource::notification ? QStringLiteral("notification") : QStringLiteral("manual")},
                {QStringLiteral("seconds_after_shown"), roundedSecondsForAnalytics(presented->shownAt.msecsTo(now))},
                {QStringLiteral("card_number"), presented->cardNumber},
                {QStringLiteral("layout"), presented->layout}});
    }
    const std::optional<AutoJump> jump = std::exchange(m_pendingAutoJump, std::nullopt);
    if (jump && previousId == jump->toQuestionId && jump->fromQuestionId == id
        && jump->jumpedAt.msecsTo(now) <= autoJumpReturnWindow.count()) {
        AnalyticsProperties properties{{QStringLiteral("seconds_after_jump"), roundedSecondsForAnalytics(jump->jumpedAt.msecsTo(now))}};
        const auto jumpedTo = m_presentedQuestions.constFind(jump->toQuestionId);
        if (jumpedTo != m_presentedQuestions.constEnd()) {
            properties.append({QStringLiteral("card_number"), jumpedTo->cardNumber});
            properties.append({QStringLiteral("layout"), jumpedTo->layout});
        }
        trackInterviewAction(QStringLiteral("auto_jump_returned"), properties);
    }
}

void CopilotViewModel::trackNewQuestionPresented(const QString &id, bool expanded)
{
    const int position = m_messages.questions().rowOf(id);
    if (position < 0 || m_presentedQuestions.contains(id)) {
        return;
    }
    const QString layout = expanded ? QStringLiteral("expanded") : QStringLiteral("compact");
    const auto current = currentQuestionMessage();
    const bool alreadyVisible = current && current->id == id;
    m_presentedQuestions.insert(id, PresentedQuestion{m_clock.now(), position + 1, layout, alreadyVisible ? false : !m_autoJumpToNewQuestion});
    trackInterviewAction(QStringLiteral("new_question_shown"),
        {{QStringLiteral("auto_jump"), m_autoJumpToNewQuestion}, {QStringLiteral("layout"), layout},
            {QStringLiteral("card_number"), position + 1}, {QStringLiteral("already_visible"), alreadyVisible},
            {QStringLiteral("viewing_latest"), position == m_currentQuestionIndex + 1}});
}

void CopilotViewModel::setShowTranslation(ShowTranslation value)
{
    m_showTranslation = value;
    notify();
}

void CopilotViewModel::setAutoJumpToNewQuestion(bool enabled)
{
    const bool changedValue = enabled != m_autoJumpToNewQuestion;
    m_autoJumpToNewQuestion = enabled;
    storeInBackground(m_preferences.saveAutoJumpToNewQuestion(enabled), "copilot auto-jump store");
    if (changedValue) {
        trackAutoJumpSetting(QStringLiteral("toggled"));
    }
    notify();
}

void CopilotViewModel::trackAutoJumpSetting(const QString &trigger)
{
    trackInterviewAction(QStringLiteral("auto_jump_setting"),
        {{QStringLiteral("enabled"), m_autoJumpToNewQuestion}, {QStringLiteral("trigger"), trigger}});
}

void CopilotViewModel::trackInterviewAction(const QString &action, const AnalyticsProperties &properties)
{
    AppAnalyticsService &analytics = m_analytics;
    const QString mode = interviewCopilotSessionModeName(m_settings.mode);
    // The send's outcome and any failure are of no interest here.
    startDetached(
        [](AppAnalyticsService &service, QString a, QString m, AnalyticsProperties p) -> QCoro::Task<void> {
            try {
                // no object to guard: the event is sent, and nothing is read after it
                co_await service.trackInterviewAction(a, m, p);
            } catch (const std::exception &) {
            }
        }(analytics, action, mode, properties),
        "copilot interview action");
}

} // namespace vq
