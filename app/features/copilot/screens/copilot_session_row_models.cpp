#include "copilot_session_row_models.h"

namespace vq {

CopilotSessionRowModel::CopilotSessionRowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CopilotSessionRowModel::updateCount()
{
    const int now = rowCount();
    if (now != m_lastCount) {
        m_lastCount = now;
        Q_EMIT countChanged();
    }
}

// ---- Questions ----

int CopilotQuestionRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CopilotQuestionRowModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const CopilotQuestionView &row = m_rows.at(index.row());
    switch (role) {
    case QuestionIdRole: return row.id;
    case NumberRole: return row.number;
    case QuestionRole: return row.question;
    case SecondaryTextRole: return row.secondaryText.value_or(QString());
    case AnswerRole: return row.answer;
    case FirstSeenRole: return row.firstSeenAt ? formatClockTime(*row.firstSeenAt) : QString();
    case IsWritingRole: return row.isWriting();
    case QuestionViewRole: return row.toVariant();
    default: return {};
    }
}

QHash<int, QByteArray> CopilotQuestionRowModel::roleNames() const
{
    return {{QuestionIdRole, "questionId"}, {NumberRole, "number"},       {QuestionRole, "questionText"},
            {SecondaryTextRole, "secondaryText"}, {AnswerRole, "answer"}, {FirstSeenRole, "firstSeen"},
            {IsWritingRole, "isWriting"},   {QuestionViewRole, "questionView"}};
}

void CopilotQuestionRowModel::setRows(const QList<CopilotQuestionView> &rows)
{
    applyRows(m_rows, rows);
}

// ---- Transcript ----

int CopilotTranscriptRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CopilotTranscriptRowModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const CopilotTranscriptLine &row = m_rows.at(index.row());
    switch (role) {
    case LineIdRole: return row.id;
    case TextRole: return row.text;
    case SecondaryTextRole: return row.secondaryText.value_or(QString());
    case SpeakerRole: return !row.speaker ? QString() : toText(*row.speaker).section(QLatin1Char('.'), 1);
    case FirstSeenRole: return row.firstSeenAt ? formatClockTime(*row.firstSeenAt) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> CopilotTranscriptRowModel::roleNames() const
{
    return {{LineIdRole, "lineId"},
            {TextRole, "lineText"},
            {SecondaryTextRole, "secondaryText"},
            {SpeakerRole, "speaker"},
            {FirstSeenRole, "firstSeen"}};
}

void CopilotTranscriptRowModel::setRows(const QList<CopilotTranscriptLine> &rows)
{
    applyRows(m_rows, rows);
}

} // namespace vq
