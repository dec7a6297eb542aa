#pragma once

#include "knowledge_base/view_models/knowledge_import_review.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

class FileOpenDialog;
class KnowledgeBaseViewModel;
class Navigator;
class NotificationManager;

// The label of a host's import action: "导入文件" when idle, "取消上传" while preparing, "取消上传 · 33%"
// while uploading (the progress in whole percent, halves away from zero), "正在提交" while submitting.
[[nodiscard]] QString knowledgeImportActionLabel(bool chinese, KnowledgeImportUploadStage stage, double progress);

// What the import flow reaches beyond its view models. `chinese` chooses the toasts' language.
struct KnowledgeImportFlowServices {
    Navigator &navigator;
    NotificationManager *notifications = nullptr;
    FileOpenDialog *files = nullptr;
    std::function<bool()> chinese;
};

// pickAndStartKnowledgeImport: the system file picker (several PDF or Markdown files), the checks
// of the count, the type and the size before any upload, and the import; every outcome is a toast
// (a cancelled import shows nothing). The files go in by path and are streamed when uploaded.
// Ends quietly once `viewModel` is gone.
QCoro::Task<void> pickAndStartKnowledgeImport(KnowledgeImportFlowServices services, QPointer<KnowledgeImportViewModel> viewModel);

// openKnowledgeImportBatchReview: reloads the batch, reads the remaining capacity and shows the
// review (a dialog when `expanded`, else a page). A review that needs capacity sends the user to the
// capacity purchase with `knowledgeBase` and reopens with the drafts as they were; a saved review
// dismisses the batch and refreshes the knowledge base. Ends quietly once a view model is gone.
QCoro::Task<void> openKnowledgeImportBatchReview(KnowledgeImportFlowServices services, qint64 batchId,
                                                 QPointer<KnowledgeImportViewModel> importViewModel,
                                                 QPointer<KnowledgeBaseViewModel> knowledgeBase, bool expanded);

// The rows of the recent-imports section: the first three batches of the import view model.
// Roles: BatchIdRole "batchId", TitleRole "title" (the only file's name, "a.pdf +2" for three
// files, "PDF" without), StatusRole "status" (KnowledgeImportBatchStatus as an int), TimeRole
// "timeText" (the local creation time, timeText() below; empty without one),
// CountRole "extractedCount" (0 when absent), ErrorRole "hasError" (a non-blank error message).
class KnowledgeImportRecentModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::KnowledgeImportViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)

public:
    enum Role {
        BatchIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusRole,
        TimeRole,
        CountRole,
        ErrorRole,
    };
    static constexpr int rowLimit = 3;

    explicit KnowledgeImportRecentModel(QObject *parent = nullptr);
    // Stops the monitoring it started.
    ~KnowledgeImportRecentModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] KnowledgeImportViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(KnowledgeImportViewModel *viewModel);
    [[nodiscard]] QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);

    // "a.pdf", "a.pdf +2", or "PDF".
    [[nodiscard]] static QString sourceLabel(const KnowledgeImportBatch &batch);
    // The local time of `time` as the numeric date, then the hour and minute on the 12-hour clock
    // with its marker: "2024/7/10 下午5:08" in Chinese, "7/10/2024 5:08 PM" (a narrow no-break
    // space before the marker) in English, the language taken from `localeName`.
    [[nodiscard]] static QString timeText(const QDateTime &time, const QString &localeName);

Q_SIGNALS:
    void viewModelChanged();
    void localeNameChanged();

private:
    void reload();

    QPointer<KnowledgeImportViewModel> m_viewModel;
    QMetaObject::Connection m_connection;
    QString m_localeName = QStringLiteral("zh_CN");
    QList<KnowledgeImportBatch> m_rows;
};

} // namespace vq
