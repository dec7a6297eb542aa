#include "resume_save_gate.h"

#include "resume_view_model.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

namespace vq {

ResumeSaveGatePresenter::~ResumeSaveGatePresenter() = default;

QCoro::Task<bool> ensureResumeSavedBeforeHandoff(GuardedPointer<QObject> context, QString id, QPointer<ResumeViewModel> viewModel,
                                                 ResumeSaveGatePresenter &presenter)
{
    if (!viewModel) {
        co_return false;
    }
    // The flush and each retry hand the resume to the save queue before they wait, and its drain
    // goes on by itself: a screen that goes meanwhile ends only this wait; the edit still reaches
    // the cloud.
    QCoro::Task<Result<void>> flushing = viewModel->flushResumeSave(id);
    Result<void> result = co_await guarded(context.data(), std::move(flushing));
    while (result.isError()) {
        if (!viewModel) {
            co_return false;
        }
        // The presenter is the screen's: it is there as long as `context` is.
        QCoro::Task<bool> asking = presenter.confirmRetrySave();
        const bool retry = co_await guarded(context.data(), std::move(asking));
        if (!retry || !viewModel) {
            co_return false;
        }
        QCoro::Task<Result<void>> retrying = viewModel->retryResumeSave(id);
        result = co_await guarded(context.data(), std::move(retrying));
    }
    co_return true;
}

QCoro::Task<bool> ResumeSaveGate::confirmRetrySave()
{
    m_asking = true;
    Q_EMIT askingChanged();
    // Queued: this coroutine waits on `answered` before the dialog can answer.
    QMetaObject::invokeMethod(this, &ResumeSaveGate::confirmationNeeded, Qt::QueuedConnection);
    // no object to guard: nothing of the gate is read after it, and a gate gone answers no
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
