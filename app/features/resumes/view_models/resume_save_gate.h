#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class ResumeViewModel;

// Asks the user what to do about a resume whose latest changes failed to save: the modal
// confirmation "最新修改还没有保存" / "Your latest changes are not saved" with "取消" / "Cancel" and
// "重试保存" / "Retry save". True only for "重试保存"; "取消", closing or a tap outside answer false.
class ResumeSaveGatePresenter
{
public:
    virtual ~ResumeSaveGatePresenter();
    virtual QCoro::Task<bool> confirmRetrySave() = 0;
};

// The hand-off gate, before a resume detail screen is left, starts an interview, or the expanded
// layout closes the resume or switches to another: waits until the save queue has sent the resume
// `id`; while that fails, asks through `presenter` and retries as retryResumeSave does when the
// user chooses to. True once the resume is saved; false when the user declines, and false without
// asking when the view model has gone. Once the screen (`context`, which owns `presenter`) has
// gone, it ends with OwnerGone (utils/guarded.h); a send it started still goes out.
QCoro::Task<bool> ensureResumeSavedBeforeHandoff(GuardedPointer<QObject> context, QString id, QPointer<ResumeViewModel> viewModel,
                                                 ResumeSaveGatePresenter &presenter);

// The presenter for QML: `confirmRetrySave` emits `confirmationNeeded` (ResumeSaveGateDialog opens
// on it) and waits for `answer`. When the gate or its dialog's screen goes first, the answer is no.
class ResumeSaveGate : public QObject, public ResumeSaveGatePresenter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume screens")
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    using QObject::QObject;

    QCoro::Task<bool> confirmRetrySave() override;
    [[nodiscard]] bool asking() const { return m_asking; }
    // The dialog's answer: true for "重试保存".
    Q_INVOKABLE void answer(bool retry);

Q_SIGNALS:
    void confirmationNeeded();
    void answered(bool retry);
    void askingChanged();

private:
    bool m_asking = false;
};

} // namespace vq
