#include "knowledge_import_flow.h"

#include "knowledge_base_view_model.h"
#include "knowledge_base_qml.h"
#include "knowledge_base/knowledge_base_logging.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "utils/guarded.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <memory>

namespace vq {

namespace {

// The flow's toasts, in the language `services` chooses.
void flowToast(const KnowledgeImportFlowServices &services, bool error, const char *zh, const char *en)
{
    if (!services.notifications) {
        return;
    }
    const QString text = !services.chinese || services.chinese() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
    if (error) {
        services.notifications->showErrorToast(text);
    } else {
        services.notifications->showInfoToast(text);
    }
}

void importFailedToast(const KnowledgeImportFlowServices &services)
{
    flowToast(services, true, "文件导入失败，请重试", "File import failed. Try again.");
}

void loadFailedToast(const KnowledgeImportFlowServices &services)
{
    flowToast(services, true, "加载失败", "Failed to load");
}

QString importContentTypeFor(const QString &name)
{
    return name.toLower().endsWith(QLatin1String(".pdf")) ? QStringLiteral("application/pdf") : QStringLiteral("text/markdown");
}

// The files the user picked, checked; none when a check failed (its toast shown) or nothing was picked.
std::optional<QList<KnowledgeImportFile>> pickedImportFiles(const KnowledgeImportFlowServices &services, const QList<QUrl> &urls)
{
    if (urls.isEmpty()) {
        return std::nullopt;
    }
    if (urls.size() > KnowledgeImportViewModel::maxFiles) {
        flowToast(services, true, "每次最多导入 5 份文件", "Choose up to 5 files at a time");
        return std::nullopt;
    }
    QList<KnowledgeImportFile> files;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        const QString name = info.fileName();
        const QString type = importContentTypeFor(name);
        if (!isSupportedKnowledgeImportFile(name, type)) {
            flowToast(services, true, "请选择 PDF 或 Markdown 文件", "Choose PDF or Markdown files");
            return std::nullopt;
        }
        const auto tooLargeOrEmpty = [&name](qint64 size) { return size < 1 || size > knowledgeImportMaxBytesFor(name); };
        if (path.isEmpty() || !info.isFile()) {
            importFailedToast(services);
            return std::nullopt;
        }
        if (tooLargeOrEmpty(info.size())) {
            flowToast(services, true, "PDF 不能超过 8MB，Markdown 不能超过 512KB",
                      "PDF files must be 8 MB or smaller; Markdown files must be 512 KB or smaller");
            return std::nullopt;
        }
        // By path: the upload streams it; its size is read again here, as it is now.
        KnowledgeImportFile file = KnowledgeImportFile::fromPath(path, type, name);
        if (tooLargeOrEmpty(file.size)) {
            flowToast(services, true, "PDF 不能超过 8MB，Markdown 不能超过 512KB",
                      "PDF files must be 8 MB or smaller; Markdown files must be 512 KB or smaller");
            return std::nullopt;
        }
        files.append(std::move(file));
    }
    return files;
}

// The review once, as a dialog or a page; its result, or none when the user left without one.
QCoro::Task<std::optional<KnowledgeImportReviewResult>> showKnowledgeImportReview(const KnowledgeImportFlowServices &services,
                                                                                 KnowledgeImportViewModel &importViewModel,
                                                                                 const KnowledgeImportBatch &batch, qint64 remaining,
                                                                                 const QList<KnowledgeImportReviewDraft> &kept,
                                                                                 bool expanded)
{
    const QUrl component(QLatin1String(expanded ? knowledge_base_qml::KnowledgeImportReviewDialog
                                                : knowledge_base_qml::KnowledgeImportReviewScreen));
    auto page = std::make_unique<RoutePage>(component, QStringLiteral("knowledge_import_review"));
    page->setTransition(expanded ? RoutePage::Transition::NoTransition : RoutePage::Transition::Standard);
    auto *review = new KnowledgeImportReview(importViewModel, batch, remaining, kept, {services.notifications, services.chinese});
    page->setInitialProperty(QStringLiteral("review"), review);
    auto outcome = std::make_shared<std::optional<KnowledgeImportReviewResult>>();
    QPointer<Navigator> nav(&services.navigator);
    QPointer<RoutePage> guard(page.get());
    const auto close = [nav, guard] {
        if (nav && guard && !guard->isFinished()) {
            nav->pop();
        }
    };
    review->setOnComplete([outcome, close](KnowledgeImportReviewResult result) {
        *outcome = std::move(result);
        close();
    });
    QObject::connect(review, &KnowledgeImportReview::closeRequested, page.get(), close);
    QObject::connect(page.get(), &RoutePage::finished, review, &KnowledgeImportReview::markClosed);
    RoutePage *shown = services.navigator.pushPage(std::move(page));
    // Bound to the view model the review saves through: its opener's.
    co_await guarded(&importViewModel, RoutePage::resultOf(shown));
    co_return std::optional<KnowledgeImportReviewResult>(*outcome);
}

} // namespace

QString knowledgeImportActionLabel(bool chinese, KnowledgeImportUploadStage stage, double progress)
{
    switch (stage) {
    case KnowledgeImportUploadStage::idle:
        return chinese ? QStringLiteral("导入文件") : QStringLiteral("Import file");
    case KnowledgeImportUploadStage::preparing:
        return chinese ? QStringLiteral("取消上传") : QStringLiteral("Cancel upload");
    case KnowledgeImportUploadStage::uploading:
        return (chinese ? QStringLiteral("取消上传") : QStringLiteral("Cancel upload")) + QStringLiteral(" · ")
             + QString::number(qint64(std::round(progress * 100))) + QLatin1Char('%');
    case KnowledgeImportUploadStage::submitting:
        return chinese ? QStringLiteral("正在提交") : QStringLiteral("Submitting");
    }
    return {};
}

QCoro::Task<void> pickAndStartKnowledgeImport(KnowledgeImportFlowServices services, QPointer<KnowledgeImportViewModel> viewModel)
{
    if (!services.files || !viewModel) {
        co_return;
    }
    try {
        FileOpenRequest request;
        request.title = !services.chinese || services.chinese() ? QStringLiteral("导入文件") : QStringLiteral("Import file");
        request.filterLabel = QStringLiteral("PDF / Markdown");
        request.extensions = {QStringLiteral("pdf"), QStringLiteral("md"), QStringLiteral("markdown")};
        request.multiple = true;
        const Result<QList<QUrl>> answer = co_await guarded(viewModel.data(), services.files->open(request));
        // A dialog that could not be shown ends the flow as a failing pick does.
        const QList<QUrl> urls = answer.valueOrThrow();
        const std::optional<QList<KnowledgeImportFile>> files = pickedImportFiles(services, urls);
        if (!files) {
            co_return;
        }
        const Result<KnowledgeImportBatch> result = co_await guarded(viewModel.data(), viewModel->importFiles(*files));
        if (result.isOk()) {
            flowToast(services, false, "已开始后台提取，可以先处理其他内容", "Background extraction started. You can work on something else.");
        } else if (!result.errorAs<KnowledgeImportCancelledException>()) {
            importFailedToast(services);
        }
    } catch (const std::exception &error) {
        qCWarning(lcKnowledgeImport).noquote() << "Knowledge import pick failed:" << error.what();
        importFailedToast(services);
    }
}

QCoro::Task<void> openKnowledgeImportBatchReview(KnowledgeImportFlowServices services, qint64 batchId,
                                                 QPointer<KnowledgeImportViewModel> importViewModel,
                                                 QPointer<KnowledgeBaseViewModel> knowledgeBase, bool expanded)
{
    if (!importViewModel || !knowledgeBase) {
        co_return;
    }
    // Every wait is bound to both view models (their page's): once either has gone, the flow ends.
    const Result<KnowledgeImportBatch> loaded
        = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), importViewModel->loadBatch(batchId)));
    if (loaded.isError()) {
        importFailedToast(services);
        co_return;
    }
    const KnowledgeImportBatch batch = loaded.value();
    if (batch.status != KnowledgeImportBatchStatus::succeeded || batch.candidates.isEmpty()) {
        flowToast(services, true, "没有可保存的候选知识", "No knowledge candidates to save");
        co_return;
    }
    const Result<qint64> first
        = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), knowledgeBase->getImportReviewRemainingCapacity()));
    if (first.isError()) {
        loadFailedToast(services);
        co_return;
    }
    qint64 remaining = first.value();
    QList<KnowledgeImportReviewDraft> kept;
    for (;;) {
        QCoro::Task<std::optional<KnowledgeImportReviewResult>> reviewing
            = showKnowledgeImportReview(services, *importViewModel, batch, remaining, kept, expanded);
        const std::optional<KnowledgeImportReviewResult> result
            = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), std::move(reviewing)));
        if (!result) {
            co_return;
        }
        if (result->outcome == KnowledgeImportReviewOutcome::saved) {
            importViewModel->dismissBatch(batchId);
            const Result<void> refreshed
                = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), knowledgeBase->refreshCapacitySnapshot()));
            if (refreshed.isError()) {
                loadFailedToast(services);
            }
            co_return;
        }
        kept = result->drafts;
        QCoro::Task<QVariant> purchasing
            = services.navigator.pushFor(QStringLiteral("/knowledge-base/purchase"), QVariant::fromValue<QObject *>(knowledgeBase.data()));
        co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), std::move(purchasing)));
        const Result<qint64> again
            = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), knowledgeBase->getImportReviewRemainingCapacity()));
        if (again.isError()) {
            loadFailedToast(services);
            continue;
        }
        remaining = again.value();
        const Result<void> refreshed
            = co_await guarded(importViewModel.data(), guarded(knowledgeBase.data(), knowledgeBase->refreshCapacitySnapshot()));
        if (refreshed.isError()) {
            loadFailedToast(services);
        }
    }
}

// --- Recent imports ------------------------------------------------------------------------------------

KnowledgeImportRecentModel::KnowledgeImportRecentModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

KnowledgeImportRecentModel::~KnowledgeImportRecentModel()
{
    if (m_viewModel) {
        m_viewModel->stopMonitoring();
    }
}

QString KnowledgeImportRecentModel::sourceLabel(const KnowledgeImportBatch &batch)
{
    if (!batch.source || batch.source->files.isEmpty()) {
        return QStringLiteral("PDF");
    }
    const QString first = batch.source->files.constFirst().fileName;
    const qsizetype others = batch.source->files.size() - 1;
    return others > 0 ? first + QStringLiteral(" +") + QString::number(others) : first;
}

QString KnowledgeImportRecentModel::timeText(const QDateTime &time, const QString &localeName)
{
    // The locale's own short format would be the 24-hour clock in Chinese and a two-digit year in
    // English.
    const QLocale locale(localeName);
    const QString format = locale.language() == QLocale::English ? QStringLiteral("M/d/yyyy h:mm\u202FAP") : QStringLiteral("yyyy/M/d APh:mm");
    return locale.toString(time.toLocalTime(), format);
}

int KnowledgeImportRecentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KnowledgeImportRecentModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const KnowledgeImportBatch &batch = m_rows.at(index.row());
    switch (role) {
    case BatchIdRole:
        return batch.id;
    case TitleRole:
        return sourceLabel(batch);
    case StatusRole:
        return int(batch.status);
    case TimeRole:
        return batch.createdAt ? timeText(*batch.createdAt, m_localeName) : QString();
    case CountRole:
        return batch.extractedCount.value_or(0);
    case ErrorRole:
        return !batch.errorMessage.value_or(QString()).trimmed().isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> KnowledgeImportRecentModel::roleNames() const
{
    return {{BatchIdRole, "batchId"}, {TitleRole, "title"},          {StatusRole, "status"},
            {TimeRole, "timeText"},   {CountRole, "extractedCount"}, {ErrorRole, "hasError"}};
}

void KnowledgeImportRecentModel::setViewModel(KnowledgeImportViewModel *viewModel)
{
    if (viewModel == m_viewModel) {
        return;
    }
    // Polling runs only while a section shows the batches: monitoring moves with the view model.
    if (m_viewModel) {
        disconnect(m_connection);
        m_viewModel->stopMonitoring();
    }
    m_viewModel = viewModel;
    if (m_viewModel) {
        m_connection = connect(m_viewModel, &KnowledgeImportViewModel::changed, this, &KnowledgeImportRecentModel::reload);
        m_viewModel->startMonitoring();
    }
    reload();
    Q_EMIT viewModelChanged();
}

void KnowledgeImportRecentModel::setLocaleName(const QString &name)
{
    if (name == m_localeName) {
        return;
    }
    m_localeName = name;
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {TimeRole});
    }
    Q_EMIT localeNameChanged();
}

void KnowledgeImportRecentModel::reload()
{
    QList<KnowledgeImportBatch> rows = m_viewModel ? m_viewModel->batches().mid(0, rowLimit) : QList<KnowledgeImportBatch>();
    if (rows == m_rows) {
        return;
    }
    if (rows.size() == m_rows.size()) {
        bool sameIds = true;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            sameIds = sameIds && rows.at(i).id == m_rows.at(i).id;
        }
        if (sameIds) {
            m_rows = std::move(rows);
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
            return;
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

} // namespace vq
