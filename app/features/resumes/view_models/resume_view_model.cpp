#include "resume_view_model.h"

#include "interview/data/interview_repository.h"
#include "resumes/resumes_logging.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/paged_total.h"

#include <QPointer>

namespace vq {

// --- CoalescingResumeUpdateCommand ----------------------------------------------------------------

CoalescingResumeUpdateCommand::CoalescingResumeUpdateCommand(std::shared_ptr<ResumeSaveQueue> queue, QObject *parent)
    : Command(parent)
    , m_queue(std::move(queue))
{
}

QCoro::Task<Result<void>> CoalescingResumeUpdateCommand::execute(QString id, Resume resume)
{
    Q_EMIT changed();
    // The queue starts sending before this waits, and its drain holds the queue: a command gone
    // meanwhile (its page left) drops only the answer; the edit still reaches the cloud.
    QCoro::Task<Result<void>> saved = m_queue->queue(std::move(id), std::move(resume));
    Result<void> result = co_await guarded(this, std::move(saved));
    Q_EMIT changed();
    co_return result;
}

// --- ResumeViewModel ------------------------------------------------------------------------------

ResumeViewModel::ResumeViewModel(InterviewRepository &repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_saveQueue(std::make_shared<ResumeSaveQueue>(repository))
    , m_load(new Command0<void>([this] { return loadThreads(); }, this))
    , m_listResumes(new Command1<ListThreads, int>([&repository](int page) { return repository.listResumes(page); }, this))
    , m_deleteResume(new Command1<void, QString>([&repository](QString id) { return repository.deleteResume(std::move(id)); }, this))
    , m_createResume(new Command1<Thread, ResumeCreation>(
          [this](ResumeCreation creation) { return createResumeNow(std::move(creation)); }, this))
    , m_getResume(new Command1<Thread, QString>([&repository](QString id) { return repository.getResume(std::move(id)); }, this))
    , m_updateResumeTitle(new Command1<void, ResumeTitleChange>(
          [&repository](ResumeTitleChange change) {
              return repository.updateResumeTitle(std::move(change.id), std::move(change.title));
          },
          this))
    , m_updateResume(new CoalescingResumeUpdateCommand(m_saveQueue, this))
    , m_threads(new ResumeSummaryListModel(this))
{
    QPointer<ResumeViewModel> self(this);
    m_saveQueue->setOnChanged([self] {
        if (self) {
            Q_EMIT self->changed();
            Q_EMIT self->saveStatusesChanged();
        }
    });
    startDetached(m_load->execute(), "resume list load");
}

ResumeViewModel::~ResumeViewModel()
{
    markGone(this);
    // A drain outlives the view model; it tells nobody from now on.
    m_saveQueue->setOnChanged({});
}

ResumeSaveStatus ResumeViewModel::saveStatusFor(const QString &id) const
{
    return m_saveQueue->statusFor(id);
}

QCoro::Task<Result<void>> ResumeViewModel::flushResumeSave(QString id)
{
    return m_saveQueue->flush(std::move(id));
}

QCoro::Task<Result<void>> ResumeViewModel::retryResumeSave(QString id)
{
    return m_saveQueue->retry(std::move(id));
}

std::exception_ptr ResumeViewModel::saveErrorFor(const QString &id) const
{
    return m_saveQueue->errorFor(id);
}

bool ResumeViewModel::hasPendingResumeSave(const QString &id) const
{
    return m_saveQueue->hasPending(id);
}

bool ResumeViewModel::canAnalyzeResume(const QString &id) const
{
    return saveStatusFor(id) == ResumeSaveStatus::idle && !hasPendingResumeSave(id);
}

QVariantMap ResumeViewModel::saveStatuses() const
{
    QVariantMap out;
    for (auto it = m_saveQueue->entries().cbegin(); it != m_saveQueue->entries().cend(); ++it) {
        out.insert(it.key(), QVariant::fromValue(SaveStatus(it->status)));
    }
    return out;
}

QVariant ResumeViewModel::resolvedTotalValue() const
{
    return m_resolvedTotal ? QVariant(*m_resolvedTotal) : QVariant();
}

void ResumeViewModel::resetThreads()
{
    m_currentPage = 1;
    startDetached(loadThreads(), "resume list reset");
}

void ResumeViewModel::loadMoreThreads()
{
    if (m_currentPage >= m_totalPages) {
        return;
    }
    ++m_currentPage;
    startDetached(loadThreads(), "resume list next page");
}

QCoro::Task<Result<void>> ResumeViewModel::loadThreads()
{
    const int page = m_currentPage;
    if (page == 1) {
        m_firstPageSettled = false;
        m_firstPageFailed = false;
        Q_EMIT changed();
    }
    // Page loads carry no generation: a page-1 load and a later one may overlap, and each applies
    // its answer by the page it asked for.
    const Result<ListThreads> loaded = co_await guarded(this, m_repository.listResumes(page));
    if (loaded.isError()) {
        qCInfo(lcResumeViewModel) << "Loading resume page" << page << "failed";
        if (page == 1) {
            m_firstPageSettled = true;
            m_firstPageFailed = true;
            Q_EMIT changed();
        }
        co_return Result<void>::error(loaded.error());
    }
    const ListThreads &list = loaded.value();
    if (page == 1) {
        m_firstPageCount = int(list.threads.size());
        ++m_listGeneration;
        m_resolvedTotal.reset();
        m_resolvedFor = -1;
        m_threads->replace(list.threads);
    } else {
        m_threads->append(list.threads);
    }
    m_totalPages = list.totalPages;
    if (page == 1) {
        m_firstPageSettled = true;
        m_firstPageFailed = false;
    }
    Q_EMIT changed();
    co_return Result<void>::ok();
}

void ResumeViewModel::startResolveTotalResumes()
{
    startDetached(resolveTotalResumes(), "resume total");
}

QCoro::Task<void> ResumeViewModel::resolveTotalResumes()
{
    for (;;) {
        if (m_resolving || !m_firstPageSettled || m_firstPageFailed) {
            co_return;
        }
        if (m_currentPage >= m_totalPages || m_totalPages == m_resolvedFor) {
            co_return;
        }
        const int firstPageCount = m_firstPageCount;
        const int pages = m_totalPages;
        const int generation = m_listGeneration;
        m_resolving = true;
        PageCountAction pageCount = [this](int page) -> QCoro::Task<Result<int>> {
            const Result<ListThreads> read = co_await guarded(this, m_repository.listResumes(page));
            if (read.isError()) {
                co_return Result<int>::error(read.error());
            }
            co_return Result<int>::ok(int(read.value().threads.size()));
        };
        std::optional<qint64> total;
        try {
            // A named task: g++ 12 mishandles temporaries inside a co_await expression.
            QCoro::Task<std::optional<qint64>> reading = resolvePagedTotal(firstPageCount, pageCount, pages);
            total = co_await guarded(this, std::move(reading));
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            m_resolving = false;
            throw;
        }
        m_resolving = false;
        if (m_listGeneration == generation) {
            m_resolvedTotal = total;
            m_resolvedFor = pages;
            Q_EMIT changed();
            co_return;
        }
        // The list was reloaded meanwhile: the answer belongs to the old list; start over.
    }
}

namespace {

// The writes of a new resume, its title and then its content, as one: they go on when the page that
// asked has gone meanwhile (a resume the user created is created whole, never left as a bare title),
// and only under the login that asked: after a sign-out, or a sign-in as another account, what is
// left is not sent. The id of the resume, or the error of the first write that failed.
QCoro::Task<Result<QString>> writeNewResume(InterviewRepository &repository, ApiLogin login, ResumeCreation creation)
{
    // no object to guard: it reads only the repository, which outlives every page
    const Result<QString> created = co_await repository.createResume(creation.title, login);
    if (created.isError()) {
        co_return Result<QString>::error(created.error());
    }
    const QString id = created.value();
    // The first content goes directly, outside the save queue; a failure here leaves the resume on
    // the server under its title.
    // no object to guard: as above
    const Result<void> written = co_await repository.updateResume(id, std::move(creation.resume), login);
    if (written.isError()) {
        qCInfo(lcResumeViewModel) << "The content of the new resume" << id << "was not sent";
        co_return Result<QString>::error(written.error());
    }
    co_return Result<QString>::ok(id);
}

} // namespace

QCoro::Task<Result<Thread>> ResumeViewModel::createResumeNow(ResumeCreation creation)
{
    QCoro::Task<Result<QString>> writing = writeNewResume(m_repository, m_repository.currentLogin(), std::move(creation));
    const Result<QString> written = co_await guarded(this, std::move(writing));
    if (written.isError()) {
        co_return Result<Thread>::error(written.error());
    }
    // The read is the page's: nobody is left to show it once the view model has gone.
    co_return co_await guarded(this, m_repository.getResume(written.value()));
}

} // namespace vq
