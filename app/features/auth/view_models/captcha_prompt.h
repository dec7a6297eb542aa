#pragma once

#include "auth/domain/captcha_request.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// How one captcha ended: a proof, a failure, or neither (closed or dismissed without an answer).
struct CaptchaOutcome {
    std::optional<CaptchaRequest> request;
    bool failed = false;
};

// Answers the captcha without the dialog (tests drive the sign-in without a web engine).
using CaptchaSeam = std::function<CaptchaOutcome()>;

// One screen's way to ask for a captcha. ask() emits requested(); the screen's view shows the
// captcha dialog and reports how it ended through succeed(), fail() or dismiss(). One captcha at a
// time: asking while one is open gives no proof.
class CaptchaPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a sign-in screen's state")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    explicit CaptchaPrompt(CaptchaSeam seam = {}, QObject *parent = nullptr);
    ~CaptchaPrompt() override;

    [[nodiscard]] bool isOpen() const { return m_open; }

    // Completes when the captcha has ended. If the prompt goes away first, the waiting coroutine
    // ends with OwnerGone (utils/guarded.h), later, from the event loop, never left hanging.
    QCoro::Task<CaptchaOutcome> ask();

    // The dialog closed after the page passed the captcha.
    Q_INVOKABLE void succeed(const QString &ticket, const QString &randstr);
    // The dialog closed because the page failed, was cancelled inside, or could not be shown.
    Q_INVOKABLE void fail();
    // The dialog closed without an answer (its close button, a tap beside it).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    // Show the captcha dialog now.
    void requested();
    void openChanged();
    void settled();

private:
    void settle(CaptchaOutcome outcome);

    CaptchaSeam m_seam;
    bool m_open = false;
    CaptchaOutcome m_outcome;
};

} // namespace vq
