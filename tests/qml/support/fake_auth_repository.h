#pragma once

#include "auth/data/auth_repository.h"
#include "qml/web/url_launcher.h"

#include <QList>
#include <QUrl>

#include <QCoro/QCoroSignal>

namespace vq::test {

// A sign-in state the test sets. With `hold()` on, isAuthenticated() waits until release(), so a
// test can change the state while a navigation waits for it.
class FakeAuthRepository final : public AuthRepository
{
    Q_OBJECT

public:
    explicit FakeAuthRepository(bool signedIn = false, QObject *parent = nullptr)
        : AuthRepository(parent)
        , m_signedIn(signedIn)
    {
    }

    QCoro::Task<bool> isAuthenticated() override;

    // The account operations are not used by the screens under test; code requests succeed when
    // `acceptsCodeRequests` is set (the preview shows the code steps that way).
    QCoro::Task<Result<void>> requestSmsCode(QString, CaptchaRequest) override;
    QCoro::Task<Result<void>> smsLogin(QString, QString) override;
    QCoro::Task<Result<void>> requestEmailCode(QString, CaptchaRequest) override;
    QCoro::Task<Result<void>> emailLogin(QString, QString) override;
    QCoro::Task<Result<void>> passwordLogin(QString, QString) override;
    QCoro::Task<Result<void>> phoneAuthLogin(QString) override;
    QCoro::Task<Result<QString>> requestPasswordCode(CaptchaRequest) override;
    QCoro::Task<Result<void>> setPassword(QString, QString) override;
    QCoro::Task<Result<void>> logout() override;
    void setSessionExpiredHooks(SessionExpiredHooks) override {}

    // Changes the state and notifies, as a login or a logout does.
    void setSignedIn(bool signedIn)
    {
        m_signedIn = signedIn;
        Q_EMIT changed();
    }
    void hold() { m_held = true; }
    bool acceptsCodeRequests = false;
    void release()
    {
        m_held = false;
        Q_EMIT released();
    }
    [[nodiscard]] int reads() const { return m_reads; }

Q_SIGNALS:
    void released();

private:
    [[nodiscard]] Result<void> codeRequest() const { return acceptsCodeRequests ? Result<void>::ok() : unsupported(); }
    static Result<void> unsupported() { return Result<void>::error(StateException(QStringLiteral("not supported by the fake"))); }

    bool m_signedIn;
    bool m_held = false;
    int m_reads = 0;
};

// Records the URLs it is asked to open instead of opening them.
class RecordingUrlLauncher final : public QObject, public UrlLauncher
{
    Q_OBJECT

public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        Q_EMIT urlOpened(url);
        return true;
    }
    QList<QUrl> opened;

Q_SIGNALS:
    void urlOpened(const QUrl &url);
};

} // namespace vq::test
