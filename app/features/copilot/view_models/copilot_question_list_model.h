#pragma once

#include "interview/domain/interview_copilot_message.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vq {

// The session's questions: every merged message with a question or an answer, in the order the
// messages first arrived. Updating a known question costs O(1); a message that becomes a question
// is placed by its arrival number (a binary search), normally at the end.
class CopilotQuestionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CopilotViewModel")

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1, // QString
        QuestionRole,                     // QString
        AnswerRole,                       // QString, as far as it has been generated
        QuestionTranslationRole,          // QString
        NumberRole,                       // int, 1-based position in the list
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Takes the merged state of one message that arrived as number `arrival` (smaller = earlier).
    // Returns the row where it was inserted, or -1 when it updated a row or is not a question.
    int apply(const InterviewCopilotMessage &merged, qint64 arrival);
    void clear();

    // -1 when the id is not a question.
    [[nodiscard]] int rowOf(const QString &id) const { return m_rowById.value(id, -1); }
    [[nodiscard]] const InterviewCopilotMessage &at(int row) const { return m_rows[static_cast<size_t>(row)].message; }
    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] QList<InterviewCopilotMessage> messages() const;

private:
    struct Row {
        InterviewCopilotMessage message;
        qint64 arrival = 0;
    };
    std::vector<Row> m_rows;
    QHash<QString, int> m_rowById;
};

// The session's transcript: a line for the interviewer's words and one for the user's of each
// message, in arrival order (the interviewer's first when a message has both).
class CopilotTranscriptListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CopilotViewModel")

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1, // QString
        SpeakerRole,                      // QString: "interviewer" or "user"
        TextRole,                         // QString
        TranslationRole,                  // QString: the interviewer's words translated, else empty
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void apply(const InterviewCopilotMessage &merged, qint64 arrival);
    void clear();
    [[nodiscard]] QList<InterviewCopilotMessage> messages() const;

private:
    struct Line {
        InterviewCopilotMessage message;
        qint64 key = 0; // arrival × 2, + 1 for the user's line
    };
    void applyLine(const InterviewCopilotMessage &merged, qint64 key, bool present);

    std::vector<Line> m_lines;
    QHash<qint64, int> m_rowByKey;
};

} // namespace vq
