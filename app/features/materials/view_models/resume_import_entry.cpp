#include "resume_import_entry.h"

#include "qml/dialogs/file_open_dialog.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/result.h"

#include <QFileInfo>
#include <QUrl>

namespace vq {

ResumeImportEntry::ResumeImportEntry(ResumeImportEntryServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ResumeImportEntry::~ResumeImportEntry()
{
    markGone(this);
}

bool ResumeImportEntry::acceptsFile(const QString &filePath)
{
    // A typed name passes a dialog's filter, so the name itself is checked too.
    const QString name = QFileInfo(filePath).fileName();
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && !name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) {
        return false;
    }
    const QFileInfo info(filePath);
    return info.isFile() && info.size() <= maxFileBytes;
}

QString ResumeImportEntry::fileRefusedText() const
{
    return m_services.chinese() ? QStringLiteral("仅支持上传PDF或者Docx文件，文件大小不超过8MB")
                                : QStringLiteral("Only PDF or Docx files are supported, and the file size must be less than 8MB");
}

QString ResumeImportEntry::priceUnknownText() const
{
    return m_services.chinese() ? QStringLiteral("暂时无法确认导入价格，请稍后重试") : QStringLiteral("Unable to confirm the import price. Please try again.");
}

void ResumeImportEntry::toast(bool error, const QString &zh, const QString &en) const
{
    if (m_services.toast) {
        m_services.toast(error, m_services.chinese() ? zh : en);
    }
}

QCoro::Task<void> ResumeImportEntry::uploadResume()
{
    std::exception_ptr failure;
    try {
        co_await guarded(this, uploadResumeNow());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && isOpen() && m_services.toast) {
        m_services.toast(true, exceptionText(failure));
    }
}

QCoro::Task<void> ResumeImportEntry::uploadResumeNow()
{
    co_await guarded(this, m_services.activate());
    if (!isOpen()) {
        co_return;
    }
    if (const std::optional<QString> active = m_services.activeRequestId()) {
        QCoro::Task<void> showing = openImportAndPresent(*active, std::nullopt);
        co_await guarded(this, std::move(showing));
        co_return;
    }
    if (!m_services.files) {
        co_return;
    }
    FileOpenRequest request{m_services.chinese() ? QStringLiteral("选择简历文件") : QStringLiteral("Choose a resume file"),
                            m_services.chinese() ? QStringLiteral("PDF 或 Word 文件") : QStringLiteral("PDF or Word files"),
                            {QStringLiteral("pdf"), QStringLiteral("docx")},
                            false};
    QCoro::Task<Result<QList<QUrl>>> picking = m_services.files->open(std::move(request));
    const Result<QList<QUrl>> answer = co_await guarded(this, std::move(picking));
    // A dialog that could not be shown is a failure of the entry, told as every other one is.
    const QList<QUrl> picked = answer.valueOrThrow();
    if (picked.isEmpty()) {
        co_return;
    }
    const QString path = picked.first().isLocalFile() ? picked.first().toLocalFile() : picked.first().toString();
    if (!acceptsFile(path)) {
        if (isOpen() && m_services.toast) {
            m_services.toast(true, fileRefusedText());
        }
        co_return;
    }
    if (!isOpen()) {
        co_return;
    }
    co_await guarded(this, startResumeImport(path));
}

QCoro::Task<void> ResumeImportEntry::startResumeImport(QString filePath)
{
    const Result<UserProfile> profile = co_await guarded(this, m_services.profile());
    if (!isOpen()) {
        co_return;
    }
    // An import that became active meanwhile is shown instead of a second one being started.
    if (const std::optional<QString> active = m_services.activeRequestId()) {
        QCoro::Task<void> showing = openImportAndPresent(*active, std::nullopt);
        co_await guarded(this, std::move(showing));
        co_return;
    }
    if (profile.isOk() && profile.value().numImportCv == 0) {
        QCoro::Task<void> asking = confirmPaidImport(filePath, profile.value());
        co_await guarded(this, std::move(asking));
        co_return;
    }
    const QString requestId = m_services.beginImport(filePath, ResumeImportPaymentPolicy::quotaOnly, std::nullopt);
    QCoro::Task<void> showing = openImportAndPresent(requestId, filePath);
    co_await guarded(this, std::move(showing));
}

QCoro::Task<void> ResumeImportEntry::confirmPaidImport(QString filePath, UserProfile profile)
{
    const std::optional<qint64> price = profile.resumeImportPointPrice;
    if (!price || *price < 1) {
        if (m_services.toast) {
            m_services.toast(true, priceUnknownText());
        }
        co_return;
    }
    const std::optional<ResumeImportPaymentChoice> choice = co_await guarded(this, m_services.askPayment(profile.point, *price));
    if (!isOpen() || !choice) {
        co_return;
    }
    if (*choice == ResumeImportPaymentChoice::confirm) {
        const QString requestId = m_services.beginImport(filePath, ResumeImportPaymentPolicy::quotaThenPoints, *price);
        QCoro::Task<void> showing = openImportAndPresent(requestId, filePath);
        co_await guarded(this, std::move(showing));
        co_return;
    }
    const bool bought = co_await guarded(this, m_services.paywall());
    if (!isOpen()) {
        co_return;
    }
    const Result<UserProfile> fresh = co_await guarded(this, m_services.profile());
    if (!isOpen() || !bought) {
        co_return;
    }
    if (fresh.isError()) {
        if (m_services.toast) {
            m_services.toast(true, priceUnknownText());
        }
        co_return;
    }
    const UserProfile &now = fresh.value();
    const bool freeLeft = !now.numImportCv || *now.numImportCv > 0;
    const bool affordable = now.resumeImportPointPrice && *now.resumeImportPointPrice > 0 && now.point >= *now.resumeImportPointPrice;
    if (freeLeft || affordable) {
        co_await guarded(this, startResumeImport(filePath));
    } else if (!now.resumeImportPointPrice) {
        if (m_services.toast) {
            m_services.toast(false, priceUnknownText());
        }
    } else {
        toast(false, QStringLiteral("砺点不足"), QStringLiteral("Not enough points"));
    }
}

QCoro::Task<void> ResumeImportEntry::openImportAndPresent(QString requestId, std::optional<QString> filePath)
{
    const ResumeImportScreenResult result = co_await guarded(this, m_services.openImport(requestId));
    if (!isOpen()) {
        co_return;
    }
    if (const auto *uploaded = std::get_if<UploadedResumeResult>(&result)) {
        // The balance and free imports left change with an import; read them again for the others.
        startDetached(m_services.profile(), "profile after a resume import");
        QCoro::Task<void> presenting = m_services.presentImported(*uploaded);
        co_await guarded(this, std::move(presenting));
        co_return;
    }
    const auto *rejection = std::get_if<ResumeImportCreateRejection>(&result);
    if (!rejection || !filePath) {
        co_return;
    }
    if (rejection->createFailureCode == 413005) {
        toast(false, QStringLiteral("导入价格已更新，请重新确认"), QStringLiteral("The import price changed. Please review it again."));
    }
    const Result<UserProfile> profile = co_await guarded(this, m_services.profile());
    if (!isOpen()) {
        co_return;
    }
    if (profile.isError()) {
        if (m_services.toast) {
            m_services.toast(true, priceUnknownText());
        }
        co_return;
    }
    QCoro::Task<void> asking = confirmPaidImport(*filePath, profile.value());
    co_await guarded(this, std::move(asking));
}

} // namespace vq
