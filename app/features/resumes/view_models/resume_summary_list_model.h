#pragma once

#include "interview/domain/resume_summary.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The loaded resume summaries in server order: replaced when page 1 loads, extended by each later
// page.
class ResumeSummaryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ResumeViewModel")

public:
    enum Role {
        ResumeIdRole = Qt::UserRole + 1, // QString: the id of every "/api/resumes/" path
        TitleRole,                       // QString
        UpdatedAtRole,                   // QDateTime, local time
        HasDocumentRole,                 // bool: the summary carried the resume itself
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Thread> &threads() const { return m_threads; }
    void replace(const QList<Thread> &threads);
    void append(const QList<Thread> &threads);

private:
    QList<Thread> m_threads;
};

} // namespace vq
