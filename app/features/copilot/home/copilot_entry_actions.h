#pragma once

#include "home_interview_controller.h"

#include "interview/domain/interview_jd_attachment.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

class Navigator;

// The ways into an interview from other screens: back to the home screen, optionally handing it a
// resume or a job description for the next interview.
class CopilotEntryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the copilot routes")

public:
    // `handoff` may be null (not registered).
    CopilotEntryActions(Navigator &navigator, InterviewHomeHandoff *handoff, QObject *parent = nullptr);

    // Hands over what is given (nothing when both are none), then shows the home screen in place
    // of the page stack; pages, dialogs and sheets above it close with it.
    void startInterview(std::optional<InterviewJdAttachment> pendingJdAttachment = std::nullopt,
                        std::optional<QString> pendingResumeId = std::nullopt);
    Q_INVOKABLE void startInterviewFromCard() { startInterview(); }

private:
    Navigator &m_navigator;
    QPointer<InterviewHomeHandoff> m_handoff;
};

} // namespace vq
