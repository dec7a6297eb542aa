#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vq {

class MockInterviewWorkbenchViewModel;

// The argument of "/mock-interview/create": the workbench's view model, which the create page
// borrows and never disposes (the workbench's route owner does).
class MockInterviewCreateRouteExtra : public QObject
{
    Q_OBJECT

public:
    explicit MockInterviewCreateRouteExtra(MockInterviewWorkbenchViewModel *viewModel, QObject *parent = nullptr);

    // Null once the workbench has gone.
    [[nodiscard]] MockInterviewWorkbenchViewModel *viewModel() const;

private:
    QPointer<MockInterviewWorkbenchViewModel> m_viewModel;
};

// The argument of "/mock-interview/live": where the session's socket is, what to call it, and
// whom to tell that it ended. It counts only with the location of the same session.
struct MockInterviewLiveRouteExtra {
    qint64 sessionId = 0;
    // The socket path or address that prepare or continue returned.
    std::optional<QString> wsUrl;
    std::optional<QString> jobTitle;
    std::optional<bool> isOnboardingTrial;
    // Called once with the end reason; its result is ignored.
    std::function<void(const QString &reason)> onEnded;

    // The job title trimmed; none when nothing is left.
    [[nodiscard]] std::optional<QString> jdTitle() const;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::MockInterviewLiveRouteExtra)
