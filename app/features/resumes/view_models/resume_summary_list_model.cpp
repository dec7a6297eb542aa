#include "resume_summary_list_model.h"

namespace vq {

int ResumeSummaryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_threads.size());
}

QVariant ResumeSummaryListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Thread &thread = m_threads.at(index.row());
    switch (role) {
    case ResumeIdRole:
        return thread.id;
    case Qt::DisplayRole:
    case TitleRole:
        return thread.title;
    case UpdatedAtRole:
        return thread.updatedAt;
    case HasDocumentRole:
        return thread.resume.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> ResumeSummaryListModel::roleNames() const
{
    return {{ResumeIdRole, "resumeId"}, {TitleRole, "title"}, {UpdatedAtRole, "updatedAt"}, {HasDocumentRole, "hasDocument"}};
}

void ResumeSummaryListModel::replace(const QList<Thread> &threads)
{
    beginResetModel();
    m_threads = threads;
    endResetModel();
}

void ResumeSummaryListModel::append(const QList<Thread> &threads)
{
    if (threads.isEmpty()) {
        return;
    }
    const int first = int(m_threads.size());
    beginInsertRows({}, first, first + int(threads.size()) - 1);
    m_threads.append(threads);
    endInsertRows();
}

} // namespace vq
