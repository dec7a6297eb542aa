#include "materials_screen_state.h"

#include "materials/view_models/resume_import_screen_state.h"

#include "account/data/user_repository.h"
#include "jd_analysis/view_models/jd_report_format.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"
#include "resume_analysis/view_models/resume_analysis_summary_coordinator.h"
#include "resumes/import/resume_import_coordinator.h"
#include "resumes/view_models/resume_view_model.h"

#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "purchase/view_models/paywall_presenter.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/web_pages.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

namespace vq {

namespace {

// The texts of the materials page are Chinese in both languages; toasts and dialogs follow the
// language.
Resume blankResume(bool chinese)
{
    Resume resume;
    resume.metadata.personalInfoSectionTitle = chinese ? QStringLiteral("个人信息") : QStringLiteral("Personal Info");
    resume.metadata.professionalExperienceSectionTitle = chinese ? QStringLiteral("工作经历") : QStringLiteral("Experience");
    resume.metadata.educationSectionTitle = chinese ? QStringLiteral("教育经历") : QStringLiteral("Education");
    resume.metadata.projectsSectionTitle = chinese ? QStringLiteral("项目经历") : QStringLiteral("Projects");
    resume.professionalExperience = QList<ResumeExperienceItem>();
    resume.education = QList<ResumeEducationItem>();
    resume.projects = QList<ResumeProjectItem>();
    resume.customSections = QList<ResumeCustomSectionItem>();
    return resume;
}

ResumeImportScreenResult screenResultOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<UploadedResumeResult>()) {
        return value.value<UploadedResumeResult>();
    }
    if (value.metaType() == QMetaType::fromType<ResumeImportCreateRejection>()) {
        return value.value<ResumeImportCreateRejection>();
    }
    return std::monostate();
}

// One resume's row: {id, title, subtitle}.
QVariantMap resumeRow(const Thread &thread, const QDateTime &now)
{
    return {{QStringLiteral("id"), thread.id},
            {QStringLiteral("title"), thread.title},
            {QStringLiteral("subtitle"), materialsDateLabel(thread.updatedAt, now) + QStringLiteral("更新")}};
}

} // namespace

MaterialsScreenState::MaterialsScreenState(std::unique_ptr<ResumeViewModel> resumes, std::unique_ptr<KnowledgeBaseViewModel> knowledgeBase,
                                           std::unique_ptr<KnowledgeImportViewModel> knowledgeImports,
                                           std::unique_ptr<ResumeAnalysisSummaryCoordinator> summaries,
                                           std::unique_ptr<MaterialsJdAttemptsViewModel> jd, MaterialsScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_resumes(std::move(resumes))
    , m_knowledgeBase(std::move(knowledgeBase))
    , m_knowledgeImports(std::move(knowledgeImports))
    , m_summaries(std::move(summaries))
    , m_jd(std::move(jd))
{
    ResumeImportCoordinator *imports = &m_services.imports;
    UserRepository *users = &m_services.users;
    ResumeImportEntryServices entry;
    entry.activate = [imports]() { return imports->activate(false); };
    entry.activeRequestId = [imports]() -> std::optional<QString> {
        if (const std::optional<ResumeImportSession> active = imports->activeSession()) {
            return active->requestId;
        }
        return std::nullopt;
    };
    entry.beginImport = [imports](const QString &path, ResumeImportPaymentPolicy policy, std::optional<qint64> price) {
        return imports->beginImport(path, policy, price);
    };
    entry.files = m_services.files;
    entry.profile = [users]() { return users->getUserProfile(); };
    entry.askPayment = [this](qint64 balance, qint64 price) -> QCoro::Task<std::optional<ResumeImportPaymentChoice>> {
        ++m_covers;
        QCoro::Task<std::optional<ResumeImportPaymentChoice>> asking = m_services.askPayment(balance, price);
        const std::optional<ResumeImportPaymentChoice> choice = co_await guarded(this, std::move(asking));
        uncover();
        co_return choice;
    };
    entry.paywall = [this]() -> QCoro::Task<bool> {
        if (!m_services.paywall) {
            co_return false;
        }
        ++m_covers;
        QCoro::Task<bool> paying = m_services.paywall->showPaywall(m_services.navigator, QStringLiteral("resume_import"));
        const bool bought = co_await guarded(this, std::move(paying));
        uncover();
        co_return bought;
    };
    entry.openImport = [this](QString requestId) { return openImportScreen(std::move(requestId)); };
    entry.presentImported = [this](UploadedResumeResult result) { return presentImportedResume(std::move(result)); };
    entry.toast = [this](bool error, const QString &text) {
        if (m_services.notifications) {
            error ? m_services.notifications->showErrorToast(text) : m_services.notifications->showInfoToast(text);
        }
    };
    entry.chinese = [this] { return chinese(); };
    m_entry = std::make_unique<ResumeImportEntry>(std::move(entry));

    ResumeImportStrip::Services strip{m_services.imports, m_services.clock, [this] { return isOnTop(); },
                                      [this] {
                                          if (m_resumes) {
                                              m_resumes->resetThreads();
                                          }
                                      },
                                      [this](Thread thread) {
                                          startDetached(covered(navigateToResumeDisplay(std::move(thread), ResumeWorkspaceTab::content)),
                                                        "open an imported resume");
                                      },
                                      [this](QString requestId) {
                                          startDetached(m_entry->openImportAndPresent(std::move(requestId), std::nullopt), "open an import");
                                      }};
    m_strip = std::make_unique<ResumeImportStrip>(std::move(strip));
}

MaterialsScreenState::~MaterialsScreenState()
{
    markGone(this);
    dispose();
}

bool MaterialsScreenState::chinese() const
{
    return !m_services.chinese || m_services.chinese();
}

void MaterialsScreenState::toast(bool error, const QString &zh, const QString &en) const
{
    if (!m_services.notifications) {
        return;
    }
    const QString text = chinese() ? zh : en;
    error ? m_services.notifications->showErrorToast(text) : m_services.notifications->showInfoToast(text);
}

void MaterialsScreenState::errorToast() const
{
    toast(true, QStringLiteral("出错了，请稍后再试。"), QStringLiteral("An error occurred, please try again later."));
}

void MaterialsScreenState::start()
{
    if (m_started || m_disposed) {
        return;
    }
    m_started = true;
    connect(m_resumes.get(), &ResumeViewModel::changed, this, [this] {
        syncAnalysisResumeIds();
        resolveResumeTotal();
        Q_EMIT resumesChanged();
    });
    connect(m_summaries.get(), &ResumeAnalysisSummaryCoordinator::changed, this, &MaterialsScreenState::resumesChanged);
    // The section's state reads whether the list's load still runs: the load's last news of the
    // list comes while it runs, so its end is news too (a failed first page shows its failure and
    // the retry, not the loading line, however late it fails).
    connect(m_resumes->loadCommand(), &Command::changed, this, &MaterialsScreenState::resumesChanged);
    syncAnalysisResumeIds();
    resolveResumeTotal();
    startDetached(m_summaries->load(), "materials badges");
    startDetached(m_jd->refresh(), "materials jd section");
    startDetached(m_services.imports.activate(false), "materials imports");
    m_strip->start();
}

void MaterialsScreenState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_entry->markClosed();
    if (m_resumes) {
        disconnect(m_resumes.get(), nullptr, this, nullptr);
    }
    m_strip->dispose();
    m_summaries->dispose();
    m_knowledgeImports->dispose();
    m_jd->dispose();
}

void MaterialsScreenState::setApplicationActive(bool active)
{
    if (m_disposed) {
        return;
    }
    if (active) {
        m_summaries->resume();
        m_jd->resume();
    } else {
        m_summaries->pause();
        m_jd->pause();
    }
}

bool MaterialsScreenState::isOnTop() const
{
    if (!mounted() || m_covers > 0) {
        return false;
    }
    return QUrl(m_services.navigator.location()).path() == QLatin1String("/resumes");
}

void MaterialsScreenState::setCovered(bool covered)
{
    if (covered) {
        ++m_covers;
    } else {
        uncover();
    }
}

void MaterialsScreenState::uncover()
{
    m_covers = qMax(0, m_covers - 1);
    // Seen again: finished imports are acknowledged without waiting for the next change.
    if (m_covers == 0 && mounted()) {
        m_strip->handleResumeImportsChanged();
    }
}

QCoro::Task<void> MaterialsScreenState::covered(QCoro::Task<void> task)
{
    ++m_covers;
    std::exception_ptr failure;
    try {
        co_await guarded(this, std::move(task));
    } catch (const OwnerGone &) {
        // The flows it covers are this page's own, bound to it or to what it owns: they end so
        // only when the page has gone, and then nothing is left to uncover.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    uncover();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// --- Resumes -----------------------------------------------------------------------------------

QString MaterialsScreenState::resumeState() const
{
    if (!m_resumes->firstPageSettled() || m_resumes->loadCommand()->running()) {
        return QStringLiteral("loading");
    }
    if (m_resumes->firstPageFailed()) {
        return QStringLiteral("failed");
    }
    return m_resumes->threads().isEmpty() ? QStringLiteral("empty") : QStringLiteral("rows");
}

QVariantList MaterialsScreenState::resumeRows() const
{
    QVariantList rows;
    const QDateTime now = m_services.clock.now().toLocalTime();
    for (const Thread &thread : m_resumes->threads()) {
        rows.append(resumeRow(thread, now));
    }
    return rows;
}

QAbstractItemModel *MaterialsScreenState::resumeModel() const
{
    return m_resumes->threadsModel();
}

QVariantMap MaterialsScreenState::resumeRowAt(int index) const
{
    const QList<Thread> &threads = m_resumes->threads();
    if (index < 0 || index >= threads.size()) {
        return {};
    }
    return resumeRow(threads.at(index), m_services.clock.now().toLocalTime());
}

bool MaterialsScreenState::hasMoreResumes() const
{
    return m_resumes->firstPageSettled() && !m_resumes->firstPageFailed() && m_resumes->currentPage() < m_resumes->totalPages();
}

std::optional<qint64> MaterialsScreenState::resumeCount() const
{
    if (!m_resumes->firstPageSettled() || m_resumes->firstPageFailed()) {
        return std::nullopt;
    }
    if (m_resumes->currentPage() >= m_resumes->totalPages()) {
        return m_resumes->threads().size();
    }
    if (m_resumes->resolvedFor() == m_resumes->totalPages()) {
        return m_resumes->resolvedTotal();
    }
    return std::nullopt;
}

QString MaterialsScreenState::resumeCountText() const
{
    const std::optional<qint64> count = resumeCount();
    if (!count || *count < 1) {
        return {};
    }
    return QStringLiteral("共 %1 份").arg(*count);
}

bool MaterialsScreenState::showResumeSeeAll() const
{
    if (resumeState() != QLatin1String("rows")) {
        return false;
    }
    return resumeCount().value_or(m_resumes->threads().size()) > 3 || hasMoreResumes();
}

QString MaterialsScreenState::resumeSeeAllText() const
{
    if (const std::optional<qint64> count = resumeCount()) {
        return QStringLiteral("全部 %1 份简历").arg(*count);
    }
    return QStringLiteral("查看全部简历");
}

void MaterialsScreenState::syncAnalysisResumeIds()
{
    QSet<QString> ids;
    for (const Thread &thread : m_resumes->threads()) {
        ids.insert(thread.id);
    }
    if (ids == m_analysisResumeIds) {
        return;
    }
    m_analysisResumeIds = ids;
    m_summaries->setResumeIds(ids);
    if (!ids.isEmpty()) {
        startDetached(m_summaries->refresh(!m_summaries->hasLoaded()), "materials badges");
    }
}

void MaterialsScreenState::resolveResumeTotal()
{
    startDetached(m_resumes->resolveTotalResumes(), "materials resume count");
}

void MaterialsScreenState::loadMoreResumes()
{
    // One page at a time: the next is asked for once the last one has arrived.
    const qsizetype loaded = m_resumes->threads().size();
    if (!hasMoreResumes() || loaded == m_moreRequestedAt) {
        return;
    }
    m_moreRequestedAt = loaded;
    m_resumes->loadMoreThreads();
}

void MaterialsScreenState::retryResumes()
{
    startDetached(m_resumes->load().execute(), "materials resumes again");
}

void MaterialsScreenState::openResume(const QString &resumeId, bool analysisTab)
{
    startDetached(openResumeById(resumeId, analysisTab ? ResumeWorkspaceTab::analysis : ResumeWorkspaceTab::content), "open a resume");
}

QCoro::Task<void> MaterialsScreenState::openResumeById(QString resumeId, ResumeWorkspaceTab tab)
{
    for (const Thread &thread : m_resumes->threads()) {
        if (thread.id == resumeId) {
            QCoro::Task<void> showing = covered(navigateToResumeDisplay(thread, tab));
            co_await guarded(this, std::move(showing));
            co_return;
        }
    }
}

QCoro::Task<void> MaterialsScreenState::navigateToResumeDisplay(Thread thread, ResumeWorkspaceTab tab)
{
    if (m_resumes->getResume().running()) {
        // One resume is being read to be opened: a second tap does not open a second detail (and
        // the read refused meanwhile is no failure to show).
        co_return;
    }
    setOpeningResumeId(thread.id);
    QCoro::Task<void> reading = m_resumes->getResume().execute(thread.id);
    co_await guarded(this, std::move(reading));
    setOpeningResumeId({});
    if (!mounted()) {
        co_return;
    }
    const auto &result = m_resumes->getResume().result();
    if (!result || result->isError() || !result->value().resume) {
        errorToast();
        co_return;
    }
    const Thread fetched = result->value();
    QCoro::Task<void> presenting = m_services.presentDetail(m_layout, m_resumes->threads(), fetched, tab);
    co_await guarded(this, std::move(presenting));
    if (!mounted()) {
        co_return;
    }
    startDetached(m_summaries->refresh(false), "materials badges after a detail");
}

void MaterialsScreenState::setOpeningResumeId(const QString &id)
{
    if (m_openingResumeId == id) {
        return;
    }
    m_openingResumeId = id;
    Q_EMIT openingResumeIdChanged();
}

void MaterialsScreenState::renameResume(const QString &resumeId, const QString &title)
{
    if (m_resumes->updateResumeTitle().running()) {
        // The rename under way answers the dialog.
        return;
    }
    auto run = [](GuardedPointer<MaterialsScreenState> self, QString id, QString text) -> QCoro::Task<void> {
        QCoro::Task<bool> renaming = self->renameResumeNow(id, text);
        const bool ok = co_await guarded(self.data(), std::move(renaming));
        Q_EMIT self->renameFinished(id, ok);
    };
    startDetached(run(this, resumeId, title), "rename a resume");
}

QCoro::Task<bool> MaterialsScreenState::renameResumeNow(QString resumeId, QString title)
{
    if (m_resumes->updateResumeTitle().running()) {
        co_return false;
    }
    QCoro::Task<void> renaming = m_resumes->updateResumeTitle().execute(ResumeTitleChange{resumeId, title});
    co_await guarded(this, std::move(renaming));
    if (!mounted()) {
        co_return false;
    }
    const auto &result = m_resumes->updateResumeTitle().result();
    if (result && result->isOk()) {
        m_resumes->resetThreads();
        co_return true;
    }
    errorToast();
    co_return false;
}

void MaterialsScreenState::deleteResume(const QString &resumeId)
{
    if (m_resumes->deleteResume().running()) {
        // The delete under way answers the dialog.
        return;
    }
    auto run = [](GuardedPointer<MaterialsScreenState> self, QString id) -> QCoro::Task<void> {
        QCoro::Task<bool> deleting = self->deleteResumeNow(id);
        const bool ok = co_await guarded(self.data(), std::move(deleting));
        Q_EMIT self->deleteFinished(id, ok);
    };
    startDetached(run(this, resumeId), "delete a resume");
}

QCoro::Task<bool> MaterialsScreenState::deleteResumeNow(QString resumeId)
{
    if (m_resumes->deleteResume().running()) {
        co_return false;
    }
    QCoro::Task<void> deleting = m_resumes->deleteResume().execute(resumeId);
    co_await guarded(this, std::move(deleting));
    if (!mounted()) {
        co_return false;
    }
    const auto &result = m_resumes->deleteResume().result();
    if (result && result->isOk()) {
        m_resumes->resetThreads();
        co_return true;
    }
    errorToast();
    co_return false;
}

void MaterialsScreenState::createBlankResume()
{
    startDetached(createBlankResumeNow(), "create a blank resume");
}

QCoro::Task<void> MaterialsScreenState::createBlankResumeNow()
{
    const bool zh = chinese();
    QCoro::Task<void> creating
        = m_resumes->createResume().execute(ResumeCreation{zh ? QStringLiteral("未命名简历") : QStringLiteral("Untitled resume"), blankResume(zh)});
    co_await guarded(this, std::move(creating));
    if (!mounted()) {
        co_return;
    }
    const auto &result = m_resumes->createResume().result();
    if (!result || result->isError()) {
        errorToast();
        co_return;
    }
    const Thread created = result->value();
    m_resumes->resetThreads();
    QCoro::Task<void> showing = covered(navigateToResumeDisplay(created, ResumeWorkspaceTab::content));
    co_await guarded(this, std::move(showing));
}

void MaterialsScreenState::openAllResumes()
{
    if (m_services.openAllResumes) {
        startDetached(covered(m_services.openAllResumes()), "all resumes");
    }
}

// --- Imports -----------------------------------------------------------------------------------

void MaterialsScreenState::uploadResume()
{
    startDetached(m_entry->uploadResume(), "resume import entry");
}

QCoro::Task<ResumeImportScreenResult> MaterialsScreenState::openImportScreen(QString requestId)
{
    QUrl location(QStringLiteral("/resumes/upload"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("request_id"), requestId);
    location.setQuery(query);
    ++m_covers;
    QCoro::Task<QVariant> pushing = m_services.navigator.pushFor(location.toString());
    const QVariant result = co_await guarded(this, std::move(pushing));
    uncover();
    co_return screenResultOf(result);
}

QCoro::Task<void> MaterialsScreenState::presentImportedResume(UploadedResumeResult result)
{
    Thread thread = result.thread;
    thread.resume = result.resume;
    ++m_covers;
    QCoro::Task<void> presenting = m_services.presentDetail(m_layout, m_resumes->threads(), thread, ResumeWorkspaceTab::content);
    co_await guarded(this, std::move(presenting));
    uncover();
    if (!mounted()) {
        co_return;
    }
    startDetached(m_services.imports.acknowledge(result.requestId), "acknowledge an imported resume");
    startDetached(m_summaries->refresh(false), "materials badges after an import");
}

// --- Job descriptions, study, refresh -------------------------------------------------------------

void MaterialsScreenState::setWindowWidth(double width)
{
    if (width == m_layout.width) {
        return;
    }
    m_layout = AppLayout::forWidth(width);
    Q_EMIT windowWidthChanged();
}

void MaterialsScreenState::openJdAnalysis(const QString &mode, qint64 attemptId)
{
    const JdAnalysisCompactMode compactMode = mode == QLatin1String("detail") ? JdAnalysisCompactMode::detail
        : mode == QLatin1String("create")                                      ? JdAnalysisCompactMode::create
                                                                               : JdAnalysisCompactMode::dashboard;
    const QString location = jdAnalysisLocation(compactMode, compactMode == JdAnalysisCompactMode::detail ? std::optional(attemptId) : std::nullopt);
    // Pushed over this page in every layout (in place of this page, a job description left
    // nothing to go back to in a wide window): back returns here, and the section is read again.
    const JdAnalysisRouteExtra extra{false, compactMode, compactMode == JdAnalysisCompactMode::dashboard};
    auto run = [](GuardedPointer<MaterialsScreenState> self, QString where, JdAnalysisRouteExtra argument) -> QCoro::Task<void> {
        QCoro::Task<QVariant> pushing = self->m_services.navigator.pushFor(where, QVariant::fromValue(argument));
        (void)co_await guarded(self.data(), std::move(pushing));
        if (self->mounted()) {
            startDetached(self->m_jd->refresh(), "materials jd after the analyses");
        }
    };
    startDetached(run(this, location, extra), "open the job-description analyses");
}

void MaterialsScreenState::openQuestionBank()
{
    if (m_services.openWebPage) {
        m_services.openWebPage(productWebPage(QStringLiteral("/interview-questions?app_shell=1")));
    }
}

void MaterialsScreenState::refreshAll()
{
    if (m_refreshing) {
        return;
    }
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    auto run = [](GuardedPointer<MaterialsScreenState> self) -> QCoro::Task<void> {
        QCoro::Task<void> refreshing = self->refreshAllNow();
        co_await guarded(self.data(), std::move(refreshing));
        self->m_refreshing = false;
        Q_EMIT self->refreshingChanged();
    };
    startDetached(run(this), "materials refresh");
}

QCoro::Task<void> MaterialsScreenState::refreshAllNow()
{
    m_resumes->resetThreads();
    startDetached(m_summaries->refresh(false), "materials badges");
    startDetached(m_knowledgeImports->refreshBatches(), "materials knowledge imports");
    QCoro::Task<void> knowledge = refreshKnowledgeBase();
    QCoro::Task<void> jd = m_jd->refresh();
    co_await guarded(this, std::move(knowledge));
    co_await guarded(this, std::move(jd));
}

QCoro::Task<void> MaterialsScreenState::refreshKnowledgeBase()
{
    QCoro::Task<Result<void>> refreshing = m_knowledgeBase->refreshCapacitySnapshot();
    const Result<void> result = co_await guarded(this, std::move(refreshing));
    if (mounted() && result.isError()) {
        toast(true, QStringLiteral("加载失败"), QStringLiteral("Failed to load"));
    }
}

// --- Knowledge base ------------------------------------------------------------------------------

void MaterialsScreenState::openKnowledgeBase()
{
    if (m_services.openKnowledgeBase) {
        refreshKnowledgeBaseAfter(m_services.openKnowledgeBase, "open the knowledge base");
    }
}

void MaterialsScreenState::expandKnowledgeCapacity()
{
    if (m_services.openKnowledgePurchase) {
        refreshKnowledgeBaseAfter(m_services.openKnowledgePurchase, "expand the knowledge base");
    }
}

void MaterialsScreenState::refreshKnowledgeBaseAfter(const std::function<QCoro::Task<void>()> &open, const char *what)
{
    auto run = [](GuardedPointer<MaterialsScreenState> self, std::function<QCoro::Task<void>()> page) -> QCoro::Task<void> {
        QCoro::Task<void> showing = self->covered(page());
        co_await guarded(self.data(), std::move(showing));
        if (self->mounted()) {
            QCoro::Task<void> refreshing = self->refreshKnowledgeBase();
            co_await guarded(self.data(), std::move(refreshing));
        }
    };
    startDetached(run(this, open), what);
}

void MaterialsScreenState::openKnowledgeItem(int row)
{
    if (m_services.openKnowledgeItem) {
        editKnowledgeItem(row, QString(), "open a knowledge-base entry");
    }
}

void MaterialsScreenState::addKnowledgeItem(const QString &starterQuestion)
{
    if (m_services.openKnowledgeItem) {
        editKnowledgeItem(-1, starterQuestion, "add a knowledge-base entry");
    }
}

void MaterialsScreenState::editKnowledgeItem(int row, const QString &starterQuestion, const char *what)
{
    const bool expanded = m_layout.usesExpandedContent();
    auto run = [](GuardedPointer<MaterialsScreenState> self, int index, QString question, bool wide) -> QCoro::Task<void> {
        ++self->m_covers;
        QCoro::Task<std::optional<bool>> showing = self->m_services.openKnowledgeItem(index, question, wide);
        const std::optional<bool> saved = co_await guarded(self.data(), std::move(showing));
        self->uncover();
        if (self->mounted() && saved != false) {
            QCoro::Task<void> refreshing = self->refreshKnowledgeBase();
            co_await guarded(self.data(), std::move(refreshing));
        }
    };
    startDetached(run(this, row, starterQuestion, expanded), what);
}

void MaterialsScreenState::importKnowledgeFiles()
{
    if (m_services.importKnowledgeFiles) {
        startDetached(m_services.importKnowledgeFiles(), "knowledge import");
    }
}

void MaterialsScreenState::openKnowledgeBatch(qint64 batchId)
{
    const bool expanded = m_layout.usesExpandedContent();
    if (m_services.openKnowledgeBatch) {
        startDetached(covered(m_services.openKnowledgeBatch(batchId, expanded)), "knowledge import batch");
    }
}

} // namespace vq
