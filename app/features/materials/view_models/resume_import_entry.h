#pragma once

#include "account/domain/user_profile.h"
#include "interview/domain/resume.h"
#include "interview/domain/resume_summary.h"
#include "resumes/data/resume_import_pending_store.h"

#include "utils/result.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace vq {

class FileOpenDialog;

// The user's answer to the paid-import question; closing the dialog otherwise is no answer.
enum class ResumeImportPaymentChoice { confirm, topUp };

// How the import screen closed: with the imported resume, with the service's refusal to create the
// job (413003 free imports used up, 413004 points short, 413005 price changed), or with nothing.
struct UploadedResumeResult {
    QString requestId;
    Resume resume;
    Thread thread;
};
struct ResumeImportCreateRejection {
    qint64 createFailureCode = 0;
};
using ResumeImportScreenResult = std::variant<std::monostate, UploadedResumeResult, ResumeImportCreateRejection>;

// What the import entry reaches: the app-wide import coordinator, the profile, the dialogs and the
// page's screens, each a call the page (or a test) answers.
struct ResumeImportEntryServices {
    std::function<QCoro::Task<void>()> activate;
    // The request id of the import that is not finished yet, if any.
    std::function<std::optional<QString>()> activeRequestId;
    std::function<QString(const QString &filePath, ResumeImportPaymentPolicy policy, std::optional<qint64> expectedPointPrice)> beginImport;
    FileOpenDialog *files = nullptr;
    std::function<QCoro::Task<Result<UserProfile>>()> profile;
    std::function<QCoro::Task<std::optional<ResumeImportPaymentChoice>>(qint64 balance, qint64 price)> askPayment;
    // True when points were bought.
    std::function<QCoro::Task<bool>()> paywall;
    // Opens the import screen of that request and completes with how it closed.
    std::function<QCoro::Task<ResumeImportScreenResult>(QString requestId)> openImport;
    // Shows the imported resume; completes when its detail has closed.
    std::function<QCoro::Task<void>(UploadedResumeResult result)> presentImported;
    std::function<void(bool error, const QString &text)> toast;
    std::function<bool()> chinese;
};

// The resume import entry of the materials page: the document picked with its limits, a free
// import while free imports remain, else the paid-import question with the price and the balance
// and its top-up loop, the import screen, and what follows its result (the imported resume, or
// the question again with fresh figures after a refusal). A second import is never started while
// one runs: the running one is shown instead.
class ResumeImportEntry : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

    explicit ResumeImportEntry(ResumeImportEntryServices services, QObject *parent = nullptr);
    ~ResumeImportEntry() override;

    // The page has gone: every step still under way stops at its next check.
    void markClosed() { m_closed = true; }
    [[nodiscard]] bool isOpen() const { return !m_closed; }

    // The "导入简历" action. Any failure ends in the error toast with its text.
    QCoro::Task<void> uploadResume();
    QCoro::Task<void> startResumeImport(QString filePath);
    QCoro::Task<void> confirmPaidImport(QString filePath, UserProfile profile);
    // The import screen of `requestId`; a refusal leads to the question again only when the import
    // was started here with `filePath`.
    QCoro::Task<void> openImportAndPresent(QString requestId, std::optional<QString> filePath = std::nullopt);

    // Whether a picked file may be imported: a ".pdf" or ".docx" name (any case) of at most 8 MiB.
    [[nodiscard]] static bool acceptsFile(const QString &filePath);
    [[nodiscard]] QString fileRefusedText() const;
    [[nodiscard]] QString priceUnknownText() const;

private:
    QCoro::Task<void> uploadResumeNow();
    void toast(bool error, const QString &zh, const QString &en) const;

    ResumeImportEntryServices m_services;
    bool m_closed = false;
};

} // namespace vq
