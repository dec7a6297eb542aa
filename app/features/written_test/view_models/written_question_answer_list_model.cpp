#include "written_question_answer_list_model.h"

#include <QUrl>

namespace vq {

namespace {

const QString kFailedZh = QStringLiteral("加载失败");
const QString kFailedEn = QStringLiteral("Failed to load");

WrittenTestDecodedImage failed(const QString &reason)
{
    if (reason.isEmpty()) {
        return {QImage(), kFailedZh, kFailedEn};
    }
    return {QImage(), kFailedZh + QStringLiteral(": ") + reason, kFailedEn + QStringLiteral(": ") + reason};
}

std::optional<QByteArray> strictBase64(const QByteArray &text, QString *reason)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        *reason = QStringLiteral("FormatException: Invalid base64 data");
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace

WrittenTestDecodedImage decodeWrittenTestQuestionImage(const QString &text)
{
    QByteArray bytes;
    QString reason;
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        // data:[<type>][;base64],<content>
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma < 0) {
            return failed(QStringLiteral("FormatException: Invalid data URL"));
        }
        const QString header = text.mid(5, comma - 5);
        const QByteArray content = text.mid(comma + 1).toLatin1();
        if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
            const auto decoded = strictBase64(content, &reason);
            if (!decoded) {
                return failed(reason);
            }
            bytes = *decoded;
        } else {
            bytes = QByteArray::fromPercentEncoding(content);
        }
    } else {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        const QString kept = comma >= 0 ? text.split(QLatin1Char(',')).value(1) : text;
        const auto decoded = strictBase64(kept.toLatin1(), &reason);
        if (!decoded) {
            return failed(reason);
        }
        bytes = *decoded;
    }
    QImage image;
    if (!image.loadFromData(bytes)) {
        return failed(QString());
    }
    return {image, QString(), QString()};
}

int WrittenQuestionAnswerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WrittenQuestionAnswerListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case QuestionImgRole:
        return row.answer.questionImg;
    case AnswerRole:
        return row.answer.answer;
    case ImageRole:
        return row.image.image;
    case ImageErrorRole:
        return row.image.errorZh.isEmpty() ? QString() : row.image.errorZh + QLatin1Char('\t') + row.image.errorEn;
    default:
        return {};
    }
}

QHash<int, QByteArray> WrittenQuestionAnswerListModel::roleNames() const
{
    return {
        {QuestionImgRole, "questionImg"}, {AnswerRole, "answer"},
        {ImageRole, "image"},             {ImageErrorRole, "imageError"},
    };
}

void WrittenQuestionAnswerListModel::append(const WrittenQuestionAnswer &answer)
{
    Row row{answer, {}};
    if (!answer.questionImg.isEmpty()) {
        row.image = decodeWrittenTestQuestionImage(answer.questionImg);
        ++m_decoded;
    }
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(std::move(row));
    endInsertRows();
    Q_EMIT countChanged();
}

void WrittenQuestionAnswerListModel::setAnswer(int row, const QString &answer)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].answer.answer == answer) {
        return;
    }
    m_rows[row].answer = WrittenQuestionAnswer{m_rows[row].answer.questionImg, answer};
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {AnswerRole});
}

QList<WrittenQuestionAnswer> WrittenQuestionAnswerListModel::answers() const
{
    QList<WrittenQuestionAnswer> out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        out.append(row.answer);
    }
    return out;
}

} // namespace vq
