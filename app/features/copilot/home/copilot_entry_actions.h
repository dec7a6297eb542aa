#pragma once

#include "home_interview_controller.h"
#include "home_relay_guard.h"

#include "interview/domain/interview_jd_attachment.h"
#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class QQuickWindow;

namespace vq {

class Navigator;
class ServiceRegistry;
class UrlLauncher;

// The ways into the copilot features from other screens: back to the home screen (optionally
// handing it a resume or a job description for the next interview), the written-test relay, and
// the desktop client's download page.
//
// QML hosts a `HomeRelayCollisionDialog { guard: actions.relayGuard }` beside the item that calls
// `startWrittenTest`, so that a running home relay can be stopped first.
class CopilotEntryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the routes")
    Q_PROPERTY(vq::HomeRelayGuard *relayGuard READ relayGuard CONSTANT)

public:
    struct Services {
        Navigator &navigator;
        // Each may be null (not registered).
        InterviewHomeHandoff *handoff = nullptr;
        HomeRelayController *relay = nullptr;
        UrlLauncher *launcher = nullptr;
    };

    explicit CopilotEntryActions(Services services, QObject *parent = nullptr);
    ~CopilotEntryActions() override;

    [[nodiscard]] HomeRelayGuard *relayGuard() const { return m_guard; }

    // Hands over what is given (nothing when both are none), closes every dialog, sheet and page
    // form open in `context`'s window, then shows the home screen in place of the page stack
    // (which drops the pages pushed above it).
    void startInterview(QQuickItem *context, std::optional<InterviewJdAttachment> pendingJdAttachment = std::nullopt,
                        std::optional<QString> pendingResumeId = std::nullopt);
    // The main screen's feature card: no resume and no job description.
    Q_INVOKABLE void startInterviewFrom(QQuickItem *context) { startInterview(context); }

    // Opens the desktop relay in written-test mode once a running home relay has been stopped
    // (the user is asked first); nothing is opened when the user declines or when `context` has
    // left its window by then. `writtenTestSettled` tells the outcome.
    Q_INVOKABLE void startWrittenTest(QQuickItem *context);

    // The product's download page in the system browser.
    Q_INVOKABLE void openClientDownload();
    static QUrl clientDownloadUrl();

    // Closes every open dialog, sheet, page form and menu of `window`; short notices that close
    // themselves (snack bars) stay.
    static void closeOpenPopups(QQuickWindow *window);

Q_SIGNALS:
    // The written-test start ended: `opened` when the relay page was pushed.
    void writtenTestSettled(bool opened);

private:
    static QCoro::Task<void> pushPcRelay(GuardedPointer<CopilotEntryActions> self, QPointer<QQuickItem> context);

    Services m_services;
    QPointer<InterviewHomeHandoff> m_handoff;
    HomeRelayGuard *m_guard;
};

// The registry's handoff, home relay and URL opener, with `navigator`: what every caller builds its
// actions from.
CopilotEntryActions::Services copilotEntryActionsServices(ServiceRegistry &registry, Navigator &navigator);
// The actions over those services.
CopilotEntryActions *makeCopilotEntryActions(ServiceRegistry &registry, Navigator &navigator);

} // namespace vq
