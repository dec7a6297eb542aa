#include "resume_save_gate.h"

#include "resume_view_model.h"
#include "utils/signal_wait.h"

namespace vq {

ResumeSaveGatePresenter::~ResumeSaveGatePresenter() = default;

QCoro::Task<bool> ensureResumeSavedBeforeHandoff(QPointer<QObject> context, QString id, QPointer<ResumeViewModel> viewModel,
                                                 ResumeSaveGatePresenter &presenter)
{
    if (!viewModel) {
        co_return false;
    }
    QCoro::Task<Result<void>> flushing = viewModel->flushResumeSave(id);
    Result<void> result = co_await std::move(flushing);
    while (result.isError()) {
        if (!context || !viewModel) {
            co_return false;
        }
        QCoro::Task<bool> asking = presenter.confirmRetrySave();
        const bool retry = co_await std::move(asking);
        if (!retry || !viewModel) {
            co_return false;
        }
        QCoro::Task<Result<void>> retrying = viewModel->retryResumeSave(id);
        result = co_await std::move(retrying);
    }
    co_return true;
}

QCoro::Task<bool> ResumeSaveGate::confirmRetrySave()
{
    m_asking = true;
    Q_EMIT askingChanged();
    // Queued: this coroutine waits on `answered` before the dialog can answer.
    QMetaObject::invokeMethod(this, &ResumeSaveGate::confirmationNeeded, Qt::QueuedConnection);
    const std::optional<bool> retry = co_await waitForSignalValueOrDestroyed<bool>(this, &ResumeSaveGate::answered);
    co_return retry.value_or(false);
}

void ResumeSaveGate::answer(bool retry)
{
    if (!m_asking) {
        return;
    }
    m_asking = false;
    Q_EMIT askingChanged();
    Q_EMIT answered(retry);
}

} // namespace vq
