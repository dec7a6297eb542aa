#include "resume_import_strip.h"

#include "resumes/import/resume_import_coordinator.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace vq {

namespace {

QString statusName(ResumeImportJobStatus status)
{
    switch (status) {
    case ResumeImportJobStatus::queued:
        return QStringLiteral("queued");
    case ResumeImportJobStatus::running:
        return QStringLiteral("running");
    case ResumeImportJobStatus::succeeded:
        return QStringLiteral("succeeded");
    case ResumeImportJobStatus::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString stripText(ResumeImportJobStatus status)
{
    switch (status) {
    case ResumeImportJobStatus::queued:
        return QStringLiteral("排队中");
    case ResumeImportJobStatus::running:
        return QStringLiteral("处理中");
    case ResumeImportJobStatus::succeeded:
        return QStringLiteral("处理完成");
    case ResumeImportJobStatus::failed:
        return QStringLiteral("处理失败");
    }
    return {};
}

bool tappable(const ResumeImportSession &session)
{
    return session.thread || (session.phase != ResumeImportClientPhase::completed && session.phase != ResumeImportClientPhase::failed);
}

} // namespace

QList<ResumeImportSession> visibleImportSessions(QList<ResumeImportSession> sessions)
{
    std::stable_sort(sessions.begin(), sessions.end(), [](const ResumeImportSession &a, const ResumeImportSession &b) {
        if (a.isTerminal() != b.isTerminal()) {
            return !a.isTerminal();
        }
        const qint64 at = a.job ? a.job->updatedAt : 0;
        const qint64 bt = b.job ? b.job->updatedAt : 0;
        return at > bt;
    });
    return sessions.mid(0, 3);
}

ResumeImportStrip::ResumeImportStrip(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ResumeImportStrip::~ResumeImportStrip()
{
    markGone(this);
    dispose();
}

void ResumeImportStrip::start()
{
    if (m_started || m_disposed) {
        return;
    }
    m_started = true;
    connect(&m_services.coordinator, &ResumeImportCoordinator::changed, this, [this] {
        handleResumeImportsChanged();
        Q_EMIT changed();
    });
    QTimer::singleShot(0, this, [this] { handleResumeImportsChanged(); });
}

void ResumeImportStrip::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    disconnect(&m_services.coordinator, nullptr, this, nullptr);
    if (m_retry) {
        m_retry->stop();
        m_retry.reset();
    }
}

bool ResumeImportStrip::isRetrying() const
{
    return m_retry && m_retry->isActive();
}

QVariantList ResumeImportStrip::rows() const
{
    QVariantList rows;
    for (const ResumeImportSession &session : visibleImportSessions(m_services.coordinator.sessions())) {
        const ResumeImportJobStatus shown = session.displayStatus();
        const bool finished = session.status == ResumeImportJobStatus::succeeded || session.status == ResumeImportJobStatus::failed;
        rows.append(QVariantMap{{QStringLiteral("requestId"), session.requestId},
                                {QStringLiteral("status"), statusName(shown)},
                                {QStringLiteral("text"), stripText(shown)},
                                {QStringLiteral("tappable"), tappable(session)},
                                {QStringLiteral("closable"), finished && session.acknowledged}});
    }
    return rows;
}

void ResumeImportStrip::tap(const QString &requestId)
{
    if (m_disposed) {
        return;
    }
    const std::optional<ResumeImportSession> session = m_services.coordinator.sessionForRequest(requestId);
    if (!session || !tappable(*session)) {
        return;
    }
    if (session->thread) {
        m_services.openResume(*session->thread);
    } else if (session->status != ResumeImportJobStatus::succeeded && session->status != ResumeImportJobStatus::failed) {
        m_services.openImport(requestId);
    }
}

void ResumeImportStrip::dismiss(const QString &requestId)
{
    if (!m_disposed) {
        m_services.coordinator.dismiss(requestId);
    }
}

void ResumeImportStrip::handleResumeImportsChanged()
{
    if (m_disposed) {
        return;
    }
    for (const ResumeImportSession &session : m_services.coordinator.sessions()) {
        if (session.status == ResumeImportJobStatus::succeeded && session.thread && !m_listed.contains(session.requestId)) {
            m_listed.insert(session.requestId);
            m_services.resetThreads();
        }
    }
    if (m_checkScheduled) {
        return;
    }
    m_checkScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        if (!m_disposed && m_services.onTop()) {
            acknowledgeVisibleImportTerminals();
        }
    });
}

void ResumeImportStrip::acknowledgeVisibleImportTerminals()
{
    for (const ResumeImportSession &session : visibleImportSessions(m_services.coordinator.sessions())) {
        const bool seen = session.status == ResumeImportJobStatus::failed || (session.status == ResumeImportJobStatus::succeeded && session.thread);
        if (seen && !m_acknowledged.contains(session.requestId)) {
            startDetached(acknowledgeVisibleImportTerminal(session.requestId), "acknowledge a finished import");
        }
    }
}

QCoro::Task<void> ResumeImportStrip::acknowledgeVisibleImportTerminal(QString requestId)
{
    if (m_acknowledging.contains(requestId)) {
        co_return;
    }
    m_acknowledging.insert(requestId);
    std::exception_ptr failure;
    try {
        co_await guarded(this, m_services.coordinator.acknowledge(requestId));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_acknowledging.remove(requestId);
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (m_disposed) {
        co_return;
    }
    const std::optional<ResumeImportSession> session = m_services.coordinator.sessionForRequest(requestId);
    if (session && session->acknowledged) {
        m_acknowledged.insert(requestId);
    } else if (!isRetrying()) {
        m_retry = m_services.clock.createTimer();
        m_retry->setSingleShot(true);
        connect(m_retry.get(), &AppTimer::timeout, this, [this] {
            m_retry.release()->deleteLater();
            handleResumeImportsChanged();
        });
        m_retry->start(retryDelay);
    }
    Q_EMIT changed();
}

} // namespace vq
