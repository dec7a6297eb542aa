#pragma once

#include "materials/view_models/materials_jd_attempts_view_model.h"
#include "materials/view_models/resume_import_entry.h"
#include "materials/view_models/resume_import_strip.h"

#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"
#include "resume_analysis/view_models/resume_analysis_summary_coordinator.h"
#include "resume_detail/view_models/resume_detail_state.h"
#include "resumes/view_models/resume_view_model.h"

#include "qml/layout/app_layout.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Clock;
class FileOpenDialog;
class Navigator;
class NotificationManager;
class PaywallPresenter;
class ResumeImportCoordinator;
class UserRepository;

// What the materials page reaches beyond its own view models.
struct MaterialsScreenServices {
    Navigator &navigator;
    Clock &clock;
    ResumeImportCoordinator &imports;
    UserRepository &users;
    NotificationManager *notifications = nullptr;
    FileOpenDialog *files = nullptr;
    PaywallPresenter *paywall = nullptr;
    std::function<bool()> chinese;
    // A resume's detail over the page's list; completes when it has closed.
    std::function<QCoro::Task<void>(AppLayoutData layout, QList<Thread> resumes, Thread thread, ResumeWorkspaceTab tab)> presentDetail;
    // The paid-import question (balance, price); none when dismissed.
    std::function<QCoro::Task<std::optional<ResumeImportPaymentChoice>>(qint64 balance, qint64 price)> askPayment;
    // The question bank's web page.
    std::function<void(QUrl url)> openWebPage;
    // The knowledge base's own screens, each completing when closed: the whole knowledge base, the
    // capacity purchase, one entry (or a new one with a starter question; true after a save, false
    // after a cancel, none when closed otherwise), the document import and one import batch.
    std::function<QCoro::Task<void>()> openKnowledgeBase;
    std::function<QCoro::Task<void>()> openKnowledgePurchase;
    std::function<QCoro::Task<std::optional<bool>>(int row, QString starterQuestion, bool expanded)> openKnowledgeItem;
    std::function<QCoro::Task<void>()> importKnowledgeFiles;
    std::function<QCoro::Task<void>(qint64 batchId, bool expanded)> openKnowledgeBatch;
    // The all-resumes page over this state; completes when closed.
    std::function<QCoro::Task<void>()> openAllResumes;
};

// The materials page "/resumes": the knowledge-base card, the resumes with their analysis badges,
// the job-description analyses, the study link, and the resume imports with their strip. It owns
// the view models its route made for this visit; the app-wide services outlive it.
class MaterialsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /resumes route")
    Q_PROPERTY(vq::ResumeViewModel *resumes READ resumes CONSTANT)
    Q_PROPERTY(vq::ResumeAnalysisSummaryCoordinator *summaries READ summaries CONSTANT)
    Q_PROPERTY(vq::MaterialsJdAttemptsViewModel *jd READ jd CONSTANT)
    Q_PROPERTY(vq::KnowledgeBaseViewModel *knowledgeBase READ knowledgeBase CONSTANT)
    Q_PROPERTY(vq::KnowledgeImportViewModel *knowledgeImports READ knowledgeImports CONSTANT)
    Q_PROPERTY(vq::ResumeImportStrip *importStrip READ importStrip CONSTANT)
    // "loading", "failed", "rows" or "empty".
    Q_PROPERTY(QString resumeState READ resumeState NOTIFY resumesChanged)
    // {id, title, subtitle} of every loaded resume, in list order.
    Q_PROPERTY(QVariantList resumeRows READ resumeRows NOTIFY resumesChanged)
    // The loaded resumes as a list model (ResumeSummaryListModel): a later page adds its rows at
    // the end, so a list over it keeps its place; a reload from page 1 starts it over.
    Q_PROPERTY(QAbstractItemModel *resumeModel READ resumeModel CONSTANT)
    // "共 N 份", or empty while the count is unknown.
    Q_PROPERTY(QString resumeCountText READ resumeCountText NOTIFY resumesChanged)
    Q_PROPERTY(bool showResumeSeeAll READ showResumeSeeAll NOTIFY resumesChanged)
    Q_PROPERTY(QString resumeSeeAllText READ resumeSeeAllText NOTIFY resumesChanged)
    // Pages remain to be loaded.
    Q_PROPERTY(bool hasMoreResumes READ hasMoreResumes NOTIFY resumesChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The resume being read to be opened (its row shows that it loads); empty while none is.
    Q_PROPERTY(QString openingResumeId READ openingResumeId NOTIFY openingResumeIdChanged)
    Q_PROPERTY(bool chinese READ chinese CONSTANT)
    // The window's width, which decides between dialogs and pages and how routes are opened.
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)

public:
    MaterialsScreenState(std::unique_ptr<ResumeViewModel> resumes, std::unique_ptr<KnowledgeBaseViewModel> knowledgeBase,
                         std::unique_ptr<KnowledgeImportViewModel> knowledgeImports,
                         std::unique_ptr<ResumeAnalysisSummaryCoordinator> summaries, std::unique_ptr<MaterialsJdAttemptsViewModel> jd,
                         MaterialsScreenServices services, QObject *parent = nullptr);
    ~MaterialsScreenState() override;

    // The page is built: listeners, the first loads, the first look at the imports.
    Q_INVOKABLE void start();
    // The page has gone.
    Q_INVOKABLE void dispose();
    // The application came to the front (true) or left it.
    Q_INVOKABLE void setApplicationActive(bool active);

    [[nodiscard]] ResumeViewModel *resumes() const { return m_resumes.get(); }
    [[nodiscard]] ResumeAnalysisSummaryCoordinator *summaries() const { return m_summaries.get(); }
    [[nodiscard]] MaterialsJdAttemptsViewModel *jd() const { return m_jd.get(); }
    [[nodiscard]] KnowledgeBaseViewModel *knowledgeBase() const { return m_knowledgeBase.get(); }
    [[nodiscard]] KnowledgeImportViewModel *knowledgeImports() const { return m_knowledgeImports.get(); }
    [[nodiscard]] ResumeImportStrip *importStrip() const { return m_strip.get(); }
    [[nodiscard]] ResumeImportEntry &importEntry() const { return *m_entry; }

    [[nodiscard]] QString resumeState() const;
    [[nodiscard]] QVariantList resumeRows() const;
    [[nodiscard]] QAbstractItemModel *resumeModel() const;
    // The {id, title, subtitle} of the loaded resume at `index` (of resumeModel); empty outside.
    Q_INVOKABLE QVariantMap resumeRowAt(int index) const;
    // The number of resumes, when it is known.
    [[nodiscard]] std::optional<qint64> resumeCount() const;
    [[nodiscard]] QString resumeCountText() const;
    [[nodiscard]] bool showResumeSeeAll() const;
    [[nodiscard]] QString resumeSeeAllText() const;
    [[nodiscard]] bool hasMoreResumes() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString openingResumeId() const { return m_openingResumeId; }
    [[nodiscard]] double windowWidth() const { return m_layout.width; }
    void setWindowWidth(double width);
    [[nodiscard]] const AppLayoutData &layout() const { return m_layout; }
    [[nodiscard]] bool chinese() const;
    // Mounted, and neither a dialog nor a page of its own nor another route covers it.
    [[nodiscard]] bool isOnTop() const;

    // --- Actions of the page -----------------------------------------------------------------------
    Q_INVOKABLE void uploadResume();
    // One resume is read and opened at a time: a second open while one is read does nothing.
    Q_INVOKABLE void openResume(const QString &resumeId, bool analysisTab = false);
    // Answered by renameFinished / deleteFinished: the dialog closes on success only. A second
    // rename (or delete) while one runs is not sent and gets no answer of its own: the one under
    // way answers.
    Q_INVOKABLE void renameResume(const QString &resumeId, const QString &title);
    Q_INVOKABLE void deleteResume(const QString &resumeId);
    Q_INVOKABLE void createBlankResume();
    Q_INVOKABLE void openAllResumes();
    Q_INVOKABLE void loadMoreResumes();
    // The list's first page again after a failure.
    Q_INVOKABLE void retryResumes();
    // mode: "detail" (with the attempt), "dashboard" or "create".
    Q_INVOKABLE void openJdAnalysis(const QString &mode, qint64 attemptId = 0);
    Q_INVOKABLE void openQuestionBank();
    Q_INVOKABLE void refreshAll();
    Q_INVOKABLE void openKnowledgeBase();
    Q_INVOKABLE void expandKnowledgeCapacity();
    Q_INVOKABLE void openKnowledgeItem(int row);
    Q_INVOKABLE void addKnowledgeItem(const QString &starterQuestion);
    Q_INVOKABLE void importKnowledgeFiles();
    Q_INVOKABLE void openKnowledgeBatch(qint64 batchId);
    // Something of the page's own (a dialog, a sheet) covers it, or no longer does.
    Q_INVOKABLE void setCovered(bool covered);

    QCoro::Task<void> refreshAllNow();
    QCoro::Task<void> navigateToResumeDisplay(Thread thread, ResumeWorkspaceTab tab);
    // True once renamed (deleted); false after a failure (with the toast), and false without a
    // toast when not sent because one is already under way.
    QCoro::Task<bool> renameResumeNow(QString resumeId, QString title);
    QCoro::Task<bool> deleteResumeNow(QString resumeId);
    QCoro::Task<void> createBlankResumeNow();
    QCoro::Task<void> presentImportedResume(UploadedResumeResult result);

Q_SIGNALS:
    void resumesChanged();
    void refreshingChanged();
    void renameFinished(const QString &resumeId, bool succeeded);
    void deleteFinished(const QString &resumeId, bool succeeded);
    void windowWidthChanged();
    void openingResumeIdChanged();

private:
    // Runs `task` while the page is covered by what it opens.
    QCoro::Task<void> covered(QCoro::Task<void> task);
    // Shows a knowledge-base page over this one, then reads the knowledge base again.
    void refreshKnowledgeBaseAfter(const std::function<QCoro::Task<void>()> &open, const char *what);
    // An entry's page (`row`, or a new entry from `starterQuestion` when -1); a save refreshes.
    void editKnowledgeItem(int row, const QString &starterQuestion, const char *what);
    void syncAnalysisResumeIds();
    void resolveResumeTotal();
    QCoro::Task<void> refreshKnowledgeBase();
    QCoro::Task<ResumeImportScreenResult> openImportScreen(QString requestId);
    QCoro::Task<void> openResumeById(QString resumeId, ResumeWorkspaceTab tab);
    void uncover();
    [[nodiscard]] bool mounted() const { return m_started && !m_disposed; }
    void setOpeningResumeId(const QString &id);
    void toast(bool error, const QString &zh, const QString &en) const;
    void errorToast() const;

    MaterialsScreenServices m_services;
    std::unique_ptr<ResumeViewModel> m_resumes;
    std::unique_ptr<KnowledgeBaseViewModel> m_knowledgeBase;
    std::unique_ptr<KnowledgeImportViewModel> m_knowledgeImports;
    std::unique_ptr<ResumeAnalysisSummaryCoordinator> m_summaries;
    std::unique_ptr<MaterialsJdAttemptsViewModel> m_jd;
    std::unique_ptr<ResumeImportEntry> m_entry;
    std::unique_ptr<ResumeImportStrip> m_strip;
    QSet<QString> m_analysisResumeIds;
    qsizetype m_moreRequestedAt = -1;
    AppLayoutData m_layout = AppLayout::forWidth(1280);
    int m_covers = 0;
    bool m_started = false;
    bool m_disposed = false;
    bool m_refreshing = false;
    QString m_openingResumeId;
};

} // namespace vq
