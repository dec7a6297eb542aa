#pragma once

#include "interview/domain/interview_jd_attachment.h"
#include "interview/domain/resume_summary.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class CopilotViewModel;

// Home's hold on the live interview: the one copilot view model of its screen, created with the
// controller and disposed with it. Home's screens are built elsewhere; this is what they stand on.
class HomeInterviewController : public QObject
{
    Q_OBJECT

public:
    using CopilotFactory = std::function<std::unique_ptr<CopilotViewModel>()>;

    HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics, QObject *parent = nullptr);
    ~HomeInterviewController() override;

    [[nodiscard]] CopilotViewModel &copilot() { return *m_copilot; }
    // The user chose a resume in the picker: it becomes the interview's resume and stays chosen.
    void selectResume(const Thread &resume);
    [[nodiscard]] bool resumeChosenByUser() const { return m_resumeChosenByUser; }
    // Disposes the view model; the controller is not used again.
    void dispose();

private:
    std::unique_ptr<CopilotViewModel> m_copilot;
    AppAnalyticsService &m_analytics;
    bool m_resumeChosenByUser = false;
    bool m_disposed = false;
};

// Hands a job description or a resume from another screen to Home's next interview.
class InterviewHomeHandoff : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Nothing when both are none; otherwise keeps each one given (one not given keeps its earlier
    // pending value) and notifies.
    void hand(std::optional<InterviewJdAttachment> jdAttachment, std::optional<QString> resumeId);
    std::optional<InterviewJdAttachment> takePendingJdAttachment() { return std::exchange(m_pendingJd, std::nullopt); }
    std::optional<QString> takePendingResumeId() { return std::exchange(m_pendingResumeId, std::nullopt); }
    [[nodiscard]] bool hasPending() const { return m_pendingJd || m_pendingResumeId; }

Q_SIGNALS:
    void changed();

private:
    std::optional<InterviewJdAttachment> m_pendingJd;
    std::optional<QString> m_pendingResumeId;
};

// The app-wide owner of Home's relay to a phone; optional (absent when none is registered).
class HomeRelayController
{
public:
    virtual ~HomeRelayController() = default;
    // Starting, running or stopping.
    [[nodiscard]] virtual bool isRelaying() const = 0;
    [[nodiscard]] virtual bool phoneConnected() const = 0;
    // Waits until the relay is neither starting nor stopping, then stops it when it runs.
    virtual QCoro::Task<void> stopRelay() = 0;
};

} // namespace vq
