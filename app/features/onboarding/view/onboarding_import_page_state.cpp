#include "onboarding_import_page_state.h"

#include "onboarding/view_models/onboarding_flow_view_model.h"

#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace vq {

namespace {

Q_LOGGING_CATEGORY(lcOnboardingImport, "vq.OnboardingImport", QtInfoMsg)

const QString kTooLargeText = QStringLiteral("简历文件不能超过 8MB，请压缩后重试");
const QString kUnreadableText = QStringLiteral("读取文件失败，请换一份简历重试");
// How long a message of the page stays.
constexpr int kMessageSeconds = 4;

// A plain function, not a coroutine lambda: nothing it needs lives in a closure that may go first.
// A flow that went meanwhile leaves nothing to import into: the pick simply ends.
QCoro::Task<void> importInto(QPointer<OnboardingFlowViewModel> flow, QString filePath, QString fileName)
{
    if (!flow) {
        co_return;
    }
    QCoro::Task<void> importing = flow->importResume(std::move(filePath), std::move(fileName));
    try {
        co_await guarded(flow.data(), std::move(importing));
    } catch (const OwnerGone &) {
    }
}

} // namespace

OnboardingImportPageState::OnboardingImportPageState(OnboardingFlowViewModel &flow, Services services, QObject *parent)
    : QObject(parent)
    , m_flow(&flow)
    , m_services(services)
{
}

OnboardingImportPageState::~OnboardingImportPageState()
{
    markGone(this);
}

void OnboardingImportPageState::pick()
{
    startDetached(pickResume(), "onboarding resume pick");
}

void OnboardingImportPageState::drop(const QList<QUrl> &urls)
{
    startDetached(dropResume(onboardingDroppedItems(urls)), "onboarding resume drop");
}

QCoro::Task<void> OnboardingImportPageState::pickResume()
{
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    try {
        QList<QUrl> files;
        if (m_services.fileDialog) {
            QCoro::Task<Result<QList<QUrl>>> opening = m_services.fileDialog->open(
                {QStringLiteral("选择简历"), QStringLiteral("PDF、Word"), {QStringLiteral("pdf"), QStringLiteral("docx")}, false});
            const Result<QList<QUrl>> answer = co_await guarded(this, std::move(opening));
            // A dialog that could not be shown fails the pick, as a failing picker does.
            files = answer.valueOrThrow();
        }
        if (!files.isEmpty()) {
            const QString path = files.constFirst().toLocalFile();
            const QFileInfo info(path);
            if (info.size() > kOnboardingResumeMaxBytes) {
                showMessage(kTooLargeText);
            } else {
                QCoro::Task<void> importing = importInto(m_flow, path, info.fileName());
                co_await guarded(this, std::move(importing));
            }
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        qCWarning(lcOnboardingImport).noquote() << "Onboarding resume picker failed: " + exceptionText(std::current_exception());
        showMessage(kUnreadableText);
    }
    setBusy(false);
}

QCoro::Task<void> OnboardingImportPageState::dropResume(QList<OnboardingDroppedItem> items)
{
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    try {
        QCoro::Task<std::optional<QString>> checking = importDroppedResume(
            std::move(items), [flow = m_flow](QString filePath, QString fileName) {
                return importInto(flow, std::move(filePath), std::move(fileName));
            });
        const std::optional<QString> error = co_await guarded(this, std::move(checking));
        if (error) {
            showMessage(*error);
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        qCWarning(lcOnboardingImport).noquote() << "Onboarding resume drop failed: " + exceptionText(std::current_exception());
        showMessage(kUnreadableText);
    }
    setBusy(false);
}

void OnboardingImportPageState::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void OnboardingImportPageState::showMessage(const QString &text)
{
    if (m_services.notifications) {
        m_services.notifications->showTopSnackBar(kMessageSeconds, text, QString());
    }
    Q_EMIT messageShown(text);
}

} // namespace vq
