#pragma once

#include "interview/domain/resume.h"
#include "interview/domain/resume_summary.h"
#include "resume_save_queue.h"
#include "resume_summary_list_model.h"
#include "utils/command.h"
#include "utils/guarded.h"
#include "utils/result.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class InterviewRepository;

// The arguments of createResume and updateResumeTitle.
struct ResumeCreation {
    QString title;
    Resume resume;
};
struct ResumeTitleChange {
    QString id;
    QString title;
};

// The update command of the save queue. Unlike a standard command it is never refused while an
// earlier call runs, its running flag stays false and it keeps no result: it queues the resume and
// hands back that save's outcome. It notifies (changed) when a call starts and again when that
// call's save ends. Screens call it without waiting and watch the save state instead.
class CoalescingResumeUpdateCommand : public Command
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ResumeViewModel")

public:
    CoalescingResumeUpdateCommand(std::shared_ptr<ResumeSaveQueue> queue, QObject *parent = nullptr);

    [[nodiscard]] bool error() const override { return false; }
    [[nodiscard]] bool completed() const override { return false; }

    QCoro::Task<Result<void>> execute(QString id, Resume resume);

protected:
    void resetResult() override { }

private:
    std::shared_ptr<ResumeSaveQueue> m_queue;
    GoneMark m_gone{this};
};

// The view model behind the resume pages: the paged list of the user's resume summaries, the
// resume operations of the cloud as commands, and the save queue through which every edit of a
// resume's content reaches the server. One per visit of the resume list (and one per analysis
// opened from Home); nothing of its list or queue is persisted. The first load starts at
// construction.
//
// `changed` is its one notification (the observable's listeners): when a page load starts (page 1
// only), when a page load succeeds, when a page-1 load fails, when a resume's save starts draining
// and when a drain ends, and when the resolved total changes. `saveStatusesChanged` follows every
// change of a save state.
class ResumeViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume routes")
    Q_PROPERTY(vq::Command *load READ loadCommand CONSTANT)
    Q_PROPERTY(vq::Command *listResumes READ listResumesCommand CONSTANT)
    Q_PROPERTY(vq::Command *deleteResume READ deleteResumeCommand CONSTANT)
    Q_PROPERTY(vq::Command *createResume READ createResumeCommand CONSTANT)
    Q_PROPERTY(vq::Command *getResume READ getResumeCommand CONSTANT)
    Q_PROPERTY(vq::Command *updateResumeTitle READ updateResumeTitleCommand CONSTANT)
    Q_PROPERTY(vq::Command *updateResume READ updateResumeCommand CONSTANT)
    Q_PROPERTY(vq::ResumeSummaryListModel *threads READ threadsModel CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed)
    Q_PROPERTY(bool firstPageSettled READ firstPageSettled NOTIFY changed)
    Q_PROPERTY(bool firstPageFailed READ firstPageFailed NOTIFY changed)
    Q_PROPERTY(int firstPageCount READ firstPageCount NOTIFY changed)
    // The exact number of resumes once resolved, else null.
    Q_PROPERTY(QVariant resolvedTotal READ resolvedTotalValue NOTIFY changed)
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)
    // Resume id → SaveStatus, for every id queued so far (an id missing here is Idle).
    Q_PROPERTY(QVariantMap saveStatuses READ saveStatuses NOTIFY saveStatusesChanged)

public:
    // ResumeSaveStatus for QML.
    enum SaveStatus { Idle = int(ResumeSaveStatus::idle), Saving = int(ResumeSaveStatus::saving), Error = int(ResumeSaveStatus::error) };
    Q_ENUM(SaveStatus)

    explicit ResumeViewModel(InterviewRepository &repository, QObject *parent = nullptr);
    ~ResumeViewModel() override;

    // --- Commands ---------------------------------------------------------------------------------
    Command0<void> &load() { return *m_load; }
    // One page for callers; the list state is untouched.
    Command1<ListThreads, int> &listResumes() { return *m_listResumes; }
    Command1<void, QString> &deleteResume() { return *m_deleteResume; }
    // POST {title}, then the content by PATCH {resume} (outside the queue), then GET: the new
    // summary with its resume, or the error of the first step that failed. The two writes finish
    // also when the view model goes meanwhile, each only under the login that started them.
    Command1<Thread, ResumeCreation> &createResume() { return *m_createResume; }
    Command1<Thread, QString> &getResume() { return *m_getResume; }
    Command1<void, ResumeTitleChange> &updateResumeTitle() { return *m_updateResumeTitle; }
    CoalescingResumeUpdateCommand &updateResume() { return *m_updateResume; }

    // --- Save queue -------------------------------------------------------------------------------
    [[nodiscard]] ResumeSaveStatus saveStatusFor(const QString &id) const;
    Q_INVOKABLE vq::ResumeViewModel::SaveStatus saveStatusOf(const QString &id) const { return SaveStatus(saveStatusFor(id)); }
    // Completes when this id has nothing left to send; a held failure comes back without a request.
    QCoro::Task<Result<void>> flushResumeSave(QString id);
    // Sends the held resume again after a failure.
    QCoro::Task<Result<void>> retryResumeSave(QString id);
    // The error kept by that resume's save entry, or none.
    [[nodiscard]] std::exception_ptr saveErrorFor(const QString &id) const;
    // A save entry whose status is not idle or which still holds a pending resume.
    Q_INVOKABLE bool hasPendingResumeSave(const QString &id) const;
    // Idle and nothing pending: the resume on the server is the one shown.
    Q_INVOKABLE bool canAnalyzeResume(const QString &id) const;

    // --- List -------------------------------------------------------------------------------------
    // Back to page 1 and load it (not awaited).
    Q_INVOKABLE void resetThreads();
    // The next page when there is one (not awaited); otherwise nothing.
    Q_INVOKABLE void loadMoreThreads();
    // Works out the number of resumes when not every page is loaded. An exception of the page
    // reads reaches the caller.
    QCoro::Task<void> resolveTotalResumes();
    Q_INVOKABLE void startResolveTotalResumes();

    [[nodiscard]] const QList<Thread> &threads() const { return m_threads->threads(); }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] int totalPages() const { return m_totalPages; }
    [[nodiscard]] bool firstPageSettled() const { return m_firstPageSettled; }
    [[nodiscard]] bool firstPageFailed() const { return m_firstPageFailed; }
    [[nodiscard]] int firstPageCount() const { return m_firstPageCount; }
    [[nodiscard]] std::optional<qint64> resolvedTotal() const { return m_resolvedTotal; }
    [[nodiscard]] int resolvedFor() const { return m_resolvedFor; }
    [[nodiscard]] bool resolving() const { return m_resolving; }
    [[nodiscard]] int listGeneration() const { return m_listGeneration; }

    [[nodiscard]] Command *loadCommand() const { return m_load; }
    [[nodiscard]] Command *listResumesCommand() const { return m_listResumes; }
    [[nodiscard]] Command *deleteResumeCommand() const { return m_deleteResume; }
    [[nodiscard]] Command *createResumeCommand() const { return m_createResume; }
    [[nodiscard]] Command *getResumeCommand() const { return m_getResume; }
    [[nodiscard]] Command *updateResumeTitleCommand() const { return m_updateResumeTitle; }
    [[nodiscard]] Command *updateResumeCommand() const { return m_updateResume; }
    [[nodiscard]] ResumeSummaryListModel *threadsModel() const { return m_threads; }
    [[nodiscard]] QVariant resolvedTotalValue() const;
    [[nodiscard]] QVariantMap saveStatuses() const;

Q_SIGNALS:
    void changed();
    void saveStatusesChanged();

private:
    // Loads the current page into the list.
    QCoro::Task<Result<void>> loadThreads();
    QCoro::Task<Result<Thread>> createResumeNow(ResumeCreation creation);

    InterviewRepository &m_repository;
    std::shared_ptr<ResumeSaveQueue> m_saveQueue;
    Command0<void> *m_load;
    Command1<ListThreads, int> *m_listResumes;
    Command1<void, QString> *m_deleteResume;
    Command1<Thread, ResumeCreation> *m_createResume;
    Command1<Thread, QString> *m_getResume;
    Command1<void, ResumeTitleChange> *m_updateResumeTitle;
    CoalescingResumeUpdateCommand *m_updateResume;
    ResumeSummaryListModel *m_threads;
    int m_currentPage = 1;
    int m_totalPages = 1;
    bool m_firstPageSettled = false;
    bool m_firstPageFailed = false;
    int m_firstPageCount = 0;
    std::optional<qint64> m_resolvedTotal;
    int m_resolvedFor = -1;
    bool m_resolving = false;
    int m_listGeneration = 0;
};

} // namespace vq
