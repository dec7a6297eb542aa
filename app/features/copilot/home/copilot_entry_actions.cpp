#include "copilot_entry_actions.h"

#include "navigation/navigator.h"

namespace vq {

CopilotEntryActions::CopilotEntryActions(Navigator &navigator, InterviewHomeHandoff *handoff, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_handoff(handoff)
{
}

void CopilotEntryActions::startInterview(std::optional<InterviewJdAttachment> pendingJdAttachment,
                                         std::optional<QString> pendingResumeId)
{
    if (m_handoff) {
        m_handoff->hand(std::move(pendingJdAttachment), std::move(pendingResumeId));
    }
    m_navigator.go(QStringLiteral("/"));
}

} // namespace vq
