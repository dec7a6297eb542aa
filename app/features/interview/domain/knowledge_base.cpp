#include "knowledge_base.h"

#include <QFileInfo>

namespace vq {

namespace {

constexpr qint64 kMarkdownMaxBytes = 524288;
constexpr qint64 kDocumentMaxBytes = 8388608;

QString normalizedContentType(const QString &contentType)
{
    QString type = contentType.toLower();
    const qsizetype semicolon = type.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        type.truncate(semicolon);
    }
    return type.trimmed();
}

template<typename Status>
Status statusFromText(const QString &text, const QString &prefix)
{
    for (const Status status : { Status::queued, Status::running, Status::succeeded, Status::failed }) {
        if (knowledgeImportStatusName(status) == text) {
            return status;
        }
    }
    throw FormatException(prefix + text);
}

} // namespace

QString QaPair::toString() const
{
    return QStringLiteral("QaPair(id: %1, question: %2, answer: %3)").arg(id, question, answer);
}

KnowledgeImportFile KnowledgeImportFile::fromBytes(QString name, QByteArray bytes, QString contentType)
{
    KnowledgeImportFile file;
    file.name = std::move(name);
    file.contentType = std::move(contentType);
    file.size = bytes.size();
    file.bytes = std::move(bytes);
    return file;
}

KnowledgeImportFile KnowledgeImportFile::fromPath(const QString &path, QString contentType, QString name)
{
    const QFileInfo info(path);
    KnowledgeImportFile file;
    file.name = name.isEmpty() ? info.fileName() : std::move(name);
    file.contentType = std::move(contentType);
    file.size = info.exists() ? info.size() : 0;
    file.path = path;
    return file;
}

QString knowledgeImportStatusName(KnowledgeImportBatchStatus status)
{
    switch (status) {
    case KnowledgeImportBatchStatus::queued:
        return QStringLiteral("queued");
    case KnowledgeImportBatchStatus::running:
        return QStringLiteral("running");
    case KnowledgeImportBatchStatus::succeeded:
        return QStringLiteral("succeeded");
    case KnowledgeImportBatchStatus::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString knowledgeImportStatusName(KnowledgeImportSaveAttemptStatus status)
{
    return knowledgeImportStatusName(static_cast<KnowledgeImportBatchStatus>(status));
}

KnowledgeImportBatchStatus knowledgeImportBatchStatusFromText(const QString &text)
{
    return statusFromText<KnowledgeImportBatchStatus>(text, QStringLiteral("Unsupported knowledge import status: "));
}

KnowledgeImportSaveAttemptStatus knowledgeImportSaveAttemptStatusFromText(const QString &text)
{
    return statusFromText<KnowledgeImportSaveAttemptStatus>(text, QStringLiteral("Unsupported knowledge import save status: "));
}

bool isKnowledgeImportMarkdown(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    return lower.endsWith(QStringLiteral(".md")) || lower.endsWith(QStringLiteral(".markdown"));
}

bool isSupportedKnowledgeImportFile(const QString &name, const QString &contentType)
{
    const QString lower = name.trimmed().toLower();
    const QString type = normalizedContentType(contentType);
    if (lower.endsWith(QStringLiteral(".pdf"))) {
        return type == QStringLiteral("application/pdf");
    }
    return isKnowledgeImportMarkdown(name) && type == QStringLiteral("text/markdown");
}

qint64 knowledgeImportMaxBytesFor(const QString &name)
{
    return isKnowledgeImportMarkdown(name) ? kMarkdownMaxBytes : kDocumentMaxBytes;
}

std::optional<FormatException> knowledgeImportFileProblem(const KnowledgeImportFile &file)
{
    if (!isSupportedKnowledgeImportFile(file.name, file.contentType)) {
        return FormatException(QStringLiteral("Knowledge import supports PDF and Markdown files"));
    }
    if (file.size < 1) {
        return FormatException(QStringLiteral("Knowledge import file must not be empty"));
    }
    const qint64 limit = knowledgeImportMaxBytesFor(file.name);
    if (file.size > limit) {
        return FormatException(QStringLiteral("Knowledge import file must be at most %1 bytes (%2 bytes provided)").arg(limit).arg(file.size));
    }
    return std::nullopt;
}

void KnowledgeImportUploadCancellation::cancel()
{
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    Q_EMIT cancelled();
}

KnowledgeImportUploadCancelledException::KnowledgeImportUploadCancelledException()
    : Exception(QStringLiteral("Knowledge import upload cancelled"))
{
}

QString KnowledgeImportUploadCancelledException::toString() const
{
    return QStringLiteral("KnowledgeImportUploadCancelledException: ") + message();
}

KnowledgeImportUploadException::KnowledgeImportUploadException(QString message, std::optional<int> statusCode)
    : Exception(std::move(message))
    , m_statusCode(statusCode)
{
}

QString KnowledgeImportUploadException::toString() const
{
    return QStringLiteral("KnowledgeImportUploadException: ") + message();
}

KnowledgeImportCancelledException::KnowledgeImportCancelledException(QString message)
    : Exception(std::move(message))
{
}

QString KnowledgeImportCancelledException::toString() const
{
    return QStringLiteral("KnowledgeImportCancelledException: ") + message();
}

KnowledgeImportSaveException::KnowledgeImportSaveException(std::optional<QString> errorCode, QString message)
    : Exception(std::move(message))
    , m_errorCode(std::move(errorCode))
{
}

QString KnowledgeImportSaveException::toString() const
{
    return QStringLiteral("KnowledgeImportSaveException: ") + message();
}

} // namespace vq
