#pragma once

#include "copilot_session_presenter.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The rows of one session list, kept stable across updates so that a view keeps its delegates,
// its scroll position and its selection: each update is compared with the rows on show by id; a
// row that grew is changed in place, new rows are inserted where they belong and rows that left
// are removed. Only rows that moved relative to each other reset the model.
class CopilotSessionRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit CopilotSessionRowModel(QObject *parent = nullptr);

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    // Brings `rows` (the rows on show) to `next`, announcing each change to the views.
    template <typename Row>
    void applyRows(QList<Row> &rows, const QList<Row> &next);

private:
    // Announces a new row count, once the views have taken the rows' change in.
    void updateCount();

    int m_lastCount = 0;
};

// The numbered questions of a session (CopilotQuestionView rows).
class CopilotQuestionRowModel : public CopilotSessionRowModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the live-interview screen")

public:
    enum Role {
        QuestionIdRole = Qt::UserRole + 1, // QString: the message id
        NumberRole,                        // int, 1-based
        QuestionRole,                      // QString "questionText": the main question text, untrimmed
        SecondaryTextRole,                 // QString, empty for none
        AnswerRole,                        // QString: the answer's Markdown as received
        FirstSeenRole,                     // QString: "HH:mm", empty for none
        IsWritingRole,                     // bool: the answer is still empty
        QuestionViewRole,                  // QVariantMap: the whole row (CopilotQuestionView::toVariant)
    };
    Q_ENUM(Role)

    using CopilotSessionRowModel::CopilotSessionRowModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CopilotQuestionView> &rows);
    [[nodiscard]] const QList<CopilotQuestionView> &rows() const { return m_rows; }

private:
    QList<CopilotQuestionView> m_rows;
};

// The transcript lines of a session (CopilotTranscriptLine rows), oldest first.
class CopilotTranscriptRowModel : public CopilotSessionRowModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the live-interview screen")

public:
    enum Role {
        LineIdRole = Qt::UserRole + 1, // QString: message id + "/sound" or "/microphone"
        TextRole,                      // QString "lineText": the main text
        SecondaryTextRole,             // QString, empty for none
        SpeakerRole,                   // QString: "interviewer", "you" or empty
        FirstSeenRole,                 // QString: "HH:mm", empty for none
    };
    Q_ENUM(Role)

    using CopilotSessionRowModel::CopilotSessionRowModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CopilotTranscriptLine> &rows);
    [[nodiscard]] const QList<CopilotTranscriptLine> &rows() const { return m_rows; }

private:
    QList<CopilotTranscriptLine> m_rows;
};

template <typename Row>
void CopilotSessionRowModel::applyRows(QList<Row> &rows, const QList<Row> &next)
{
    QHash<QString, qsizetype> nextPosition;
    nextPosition.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i) {
        nextPosition.insert(next.at(i).id, i);
    }
    const auto reset = [&] {
        beginResetModel();
        rows = next;
        endResetModel();
        updateCount();
    };
    if (nextPosition.size() != next.size()) {
        reset(); // ids must be unique; never met, but a view must not be told nonsense
        return;
    }

    // 1. Rows whose id is gone leave, a run at a time, from the end.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        if (nextPosition.contains(rows.at(i).id)) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !nextPosition.contains(rows.at(i).id)) {
            --i;
        }
        beginRemoveRows({}, int(i + 1), int(last));
        rows.remove(i + 1, last - i);
        endRemoveRows();
        updateCount();
    }

    // 2. The rows that stay must keep their order; rows that swapped places reset the list.
    QSet<QString> kept;
    qsizetype previous = -1;
    for (const Row &row : std::as_const(rows)) {
        const qsizetype position = nextPosition.value(row.id);
        if (position <= previous) {
            reset();
            return;
        }
        previous = position;
        kept.insert(row.id);
    }

    // 3. Walk the new rows: a kept row changes in place, a run of new rows is inserted.
    for (qsizetype j = 0; j < next.size();) {
        if (kept.contains(next.at(j).id)) {
            Q_ASSERT(rows.at(j).id == next.at(j).id);
            if (!(rows.at(j) == next.at(j))) {
                rows[j] = next.at(j);
                const QModelIndex changed = index(int(j));
                Q_EMIT dataChanged(changed, changed);
            }
            ++j;
            continue;
        }
        qsizetype end = j;
        while (end < next.size() && !kept.contains(next.at(end).id)) {
            ++end;
        }
        beginInsertRows({}, int(j), int(end - 1));
        for (qsizetype k = j; k < end; ++k) {
            rows.insert(k, next.at(k));
        }
        endInsertRows();
        updateCount();
        j = end;
    }
}

} // namespace vq
