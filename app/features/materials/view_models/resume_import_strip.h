#pragma once

#include "resumes/import/resume_import_session.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace vq {

class AppTimer;
class Clock;
class ResumeImportCoordinator;

// The import sessions the strip shows: those still running first, then the finished ones, each
// group newest job update first (a session without a job counts as time 0); at most three.
[[nodiscard]] QList<ResumeImportSession> visibleImportSessions(QList<ResumeImportSession> sessions);

// The import status strip above the materials page, and what the page does as imports end: the
// resume list is reloaded once per successful import, and finished imports that the user can see
// (the page on top after a frame) are acknowledged, retried every 2 s until the service confirms;
// an acknowledged one can then be closed.
class ResumeImportStrip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the materials page")
    // {requestId, status ("queued", "running", "succeeded", "failed"), text, tappable, closable}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds retryDelay{2'000};

    struct Services {
        ResumeImportCoordinator &coordinator;
        Clock &clock;
        // The page is mounted and nothing covers it.
        std::function<bool()> onTop;
        // Reloads the resume list from page 1.
        std::function<void()> resetThreads;
        std::function<void(Thread thread)> openResume;
        std::function<void(QString requestId)> openImport;
    };

    explicit ResumeImportStrip(Services services, QObject *parent = nullptr);
    ~ResumeImportStrip() override;

    // Listens to the coordinator and looks once after the first frame.
    void start();
    void dispose();

    [[nodiscard]] QVariantList rows() const;
    Q_INVOKABLE void tap(const QString &requestId);
    Q_INVOKABLE void dismiss(const QString &requestId);

    // On every notification of the coordinator (and when the page is uncovered).
    void handleResumeImportsChanged();
    [[nodiscard]] const QSet<QString> &acknowledgedImportIds() const { return m_acknowledged; }
    [[nodiscard]] bool isRetrying() const;

Q_SIGNALS:
    void changed();

private:
    void acknowledgeVisibleImportTerminals();
    QCoro::Task<void> acknowledgeVisibleImportTerminal(QString requestId);

    Services m_services;
    QSet<QString> m_acknowledged;
    QSet<QString> m_listed;
    QSet<QString> m_acknowledging;
    bool m_checkScheduled = false;
    bool m_started = false;
    bool m_disposed = false;
    std::unique_ptr<AppTimer> m_retry;
};

} // namespace vq
