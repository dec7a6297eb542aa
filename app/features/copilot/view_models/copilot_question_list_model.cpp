#include "copilot_question_list_model.h"

#include <algorithm>

namespace vq {

namespace {
bool isQuestion(const InterviewCopilotMessage &message)
{
    return !message.question.isEmpty() || !message.answer.isEmpty();
}
} // namespace

int CopilotQuestionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CopilotQuestionListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const InterviewCopilotMessage &message = at(index.row());
    switch (role) {
    case MessageIdRole: return message.id;
    case QuestionRole: return message.question;
    case AnswerRole: return message.answer;
    case QuestionTranslationRole: return message.questionTranslation;
    case NumberRole: return index.row() + 1;
    default: return {};
    }
}

QHash<int, QByteArray> CopilotQuestionListModel::roleNames() const
{
    return {{MessageIdRole, "messageId"}, {QuestionRole, "question"}, {AnswerRole, "answer"},
        {QuestionTranslationRole, "questionTranslation"}, {NumberRole, "number"}};
}

int CopilotQuestionListModel::apply(const InterviewCopilotMessage &merged, qint64 arrival)
{
    if (!isQuestion(merged)) {
        return -1;
    }
    const auto found = m_rowById.constFind(merged.id);
    if (found != m_rowById.constEnd()) {
        const int row = *found;
        m_rows[static_cast<size_t>(row)].message = merged;
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {QuestionRole, AnswerRole, QuestionTranslationRole});
        return -1;
    }
    // Normally the newest message; a message that gains its question later goes back to its place.
    int row = count();
    if (!m_rows.empty() && m_rows.back().arrival > arrival) {
        const auto place = std::lower_bound(m_rows.begin(), m_rows.end(), arrival,
            [](const Row &r, qint64 a) { return r.arrival < a; });
        row = static_cast<int>(place - m_rows.begin());
    }
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, Row{merged, arrival});
    for (int i = row; i < count(); ++i) {
        m_rowById.insert(m_rows[static_cast<size_t>(i)].message.id, i);
    }
    endInsertRows();
    if (row + 1 < count()) {
        // The numbers of the rows below moved.
        Q_EMIT dataChanged(index(row + 1), index(count() - 1), {NumberRole});
    }
    return row;
}

void CopilotQuestionListModel::clear()
{
    if (m_rows.empty()) {
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_rowById.clear();
    endResetModel();
}

QList<InterviewCopilotMessage> CopilotQuestionListModel::messages() const
{
    QList<InterviewCopilotMessage> out;
    out.reserve(count());
    for (const Row &row : m_rows) {
        out.append(row.message);
    }
    return out;
}

int CopilotTranscriptListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant CopilotTranscriptListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Line &line = m_lines[static_cast<size_t>(index.row())];
    const bool user = (line.key & 1) != 0;
    switch (role) {
    case MessageIdRole: return line.message.id;
    case SpeakerRole: return user ? QStringLiteral("user") : QStringLiteral("interviewer");
    case TextRole: return user ? line.message.microphone : line.message.sound;
    case TranslationRole: return user ? QString() : line.message.soundTranslation;
    default: return {};
    }
}

QHash<int, QByteArray> CopilotTranscriptListModel::roleNames() const
{
    return {{MessageIdRole, "messageId"}, {SpeakerRole, "speaker"}, {TextRole, "text"}, {TranslationRole, "translation"}};
}

void CopilotTranscriptListModel::apply(const InterviewCopilotMessage &merged, qint64 arrival)
{
    applyLine(merged, arrival * 2, !merged.sound.isEmpty());
    applyLine(merged, arrival * 2 + 1, !merged.microphone.isEmpty());
}

void CopilotTranscriptListModel::applyLine(const InterviewCopilotMessage &merged, qint64 key, bool present)
{
    if (!present) {
        return;
    }
    const auto found = m_rowByKey.constFind(key);
    if (found != m_rowByKey.constEnd()) {
        const int row = *found;
        m_lines[static_cast<size_t>(row)].message = merged;
        Q_EMIT dataChanged(index(row), index(row), {TextRole, TranslationRole});
        return;
    }
    int row = static_cast<int>(m_lines.size());
    if (!m_lines.empty() && m_lines.back().key > key) {
        const auto place = std::lower_bound(m_lines.begin(), m_lines.end(), key,
            [](const Line &l, qint64 k) { return l.key < k; });
        row = static_cast<int>(place - m_lines.begin());
    }
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, Line{merged, key});
    for (int i = row; i < static_cast<int>(m_lines.size()); ++i) {
        m_rowByKey.insert(m_lines[static_cast<size_t>(i)].key, i);
    }
    endInsertRows();
}

void CopilotTranscriptListModel::clear()
{
    if (m_lines.empty()) {
        return;
    }
    beginResetModel();
    m_lines.clear();
    m_rowByKey.clear();
    endResetModel();
}

QList<InterviewCopilotMessage> CopilotTranscriptListModel::messages() const
{
    QList<InterviewCopilotMessage> out;
    out.reserve(static_cast<qsizetype>(m_lines.size()));
    for (const Line &line : m_lines) {
        out.append(line.message);
    }
    return out;
}

} // namespace vq
