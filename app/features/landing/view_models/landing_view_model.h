#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

// The landing screen's state: the agreement box (ticked when the screen opens) and, on the wide
// arrangement, the error line asking for the agreement. Neither is stored. It also knows while a
// web page it opened lies over the screen, so that the agreement dialog can step aside for it.
class LandingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the landing route")
    Q_PROPERTY(bool agreementAccepted READ agreementAccepted NOTIFY changed)
    Q_PROPERTY(bool agreementErrorShown READ agreementErrorShown NOTIFY changed)
    // A web page opened from this screen (its terms or privacy link) is open over it.
    Q_PROPERTY(bool webPageOpen READ webPageOpen NOTIFY webPageOpenChanged)

public:
    // Opens the login screen on top of the landing screen, telling it the agreement was given.
    using OpenLogin = std::function<void()>;
    // Opens one of the product's web pages under a title; completes when the page is closed.
    using OpenWebPage = std::function<QCoro::Task<void>(const QString &title, const QUrl &url)>;

    LandingViewModel(OpenLogin openLogin, OpenWebPage openWebPage, QObject *parent = nullptr);

    [[nodiscard]] bool agreementAccepted() const { return m_accepted; }
    [[nodiscard]] bool agreementErrorShown() const { return m_errorShown; }
    [[nodiscard]] bool webPageOpen() const { return m_webPagesOpen > 0; }

    // The box was ticked or cleared. On the wide arrangement ticking it also hides the error.
    Q_INVOKABLE void setAgreementAccepted(bool accepted, bool wide);
    // Start on the wide arrangement: login when the agreement is given, else the error line.
    Q_INVOKABLE void startWide();
    // Start on the compact arrangement: login when the agreement is given, else asks for the
    // agreement dialog.
    Q_INVOKABLE void startCompact();
    // "Agree" in the agreement dialog: ticks the box and opens login.
    Q_INVOKABLE void agreeFromDialog();
    Q_INVOKABLE void openTerms(const QString &title);
    Q_INVOKABLE void openPrivacy(const QString &title);

Q_SIGNALS:
    void changed();
    void agreementDialogRequested();
    void webPageOpenChanged();

private:
    void setState(bool accepted, bool errorShown);
    void setWebPagesOpen(int count);
    QCoro::Task<void> showWebPage(QString title, QUrl url);

    OpenLogin m_openLogin;
    OpenWebPage m_openWebPage;
    bool m_accepted = true;
    bool m_errorShown = false;
    int m_webPagesOpen = 0;
    GoneMark m_gone{this};
};

} // namespace vq
