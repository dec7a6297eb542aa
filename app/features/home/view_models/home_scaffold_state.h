#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class AuthRepository;
class NotificationManager;
class UrlLauncher;
class Navigator;
class PaywallPresenter;
class PointsChangedSignal;
class ResumeImportCoordinator;
class UserRepository;

// The tab shell's navigation: the selected entry follows the location; the sidebar footer shows the
// account and its balance (reloaded one refresh after another) and offers purchase and logout.
//
// The footer lives while the sidebar is shown (`sidebarShown`, set by the shell's frame as the
// window's width changes): each time the sidebar appears it loads the profile afresh and listens
// for balance changes (a purchase elsewhere, a billed resume import) until it goes again.
class HomeScaffoldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell")
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(int bottomBarIndex READ bottomBarIndex NOTIFY locationChanged)
    Q_PROPERTY(QString sidebarRoute READ sidebarRoute NOTIFY locationChanged)
    Q_PROPERTY(bool profileLoaded READ profileLoaded NOTIFY profileChanged)
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY profileChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY profileChanged)
    Q_PROPERTY(bool sidebarShown READ sidebarShown WRITE setSidebarShown NOTIFY sidebarShownChanged)

public:
    struct Services {
        Navigator &navigator;
        UserRepository &users;
        AuthRepository *auth = nullptr;
        PaywallPresenter *paywall = nullptr;
        PointsChangedSignal *pointsChanged = nullptr;
        // The resume imports: one that is billed (or whose job changes) refreshes the balance.
        ResumeImportCoordinator *imports = nullptr;
        UrlLauncher *launcher = nullptr;
        NotificationManager *notifications = nullptr;
        // Whether the Chinese texts are shown (the failure toast's language).
        std::function<bool()> chinese;
    };
    explicit HomeScaffoldState(Services services, QObject *parent = nullptr);
    ~HomeScaffoldState() override;

    [[nodiscard]] QString path() const;
    [[nodiscard]] int bottomBarIndex() const;
    [[nodiscard]] QString sidebarRoute() const;
    [[nodiscard]] bool profileLoaded() const { return m_loaded; }
    [[nodiscard]] QString maskedPhone() const { return m_phone; }
    // The balance with "," between groups of three; "—" without a profile.
    [[nodiscard]] QString balanceText() const { return m_balance; }
    [[nodiscard]] int refreshesRun() const { return m_refreshesRun; }
    [[nodiscard]] bool sidebarShown() const { return m_sidebarShown; }
    // Shown: the footer starts afresh (a new profile load, listening again); hidden: it stops
    // listening and drops the loads still queued or under way.
    void setSidebarShown(bool shown);

    // The bottom bar navigates also to the selected destination; the sidebar does not while the
    // tab's own page is all there is to see (it does from a page of the tab's family or one pushed
    // over the tab).
    Q_INVOKABLE void openBottomBar(const QString &route);
    Q_INVOKABLE void openSidebarTab(const QString &route);
    Q_INVOKABLE void queueProfileRefresh();
    Q_INVOKABLE void purchase();
    Q_INVOKABLE void logout();
    // The product's web page at `path` (e.g. "/help") in the browser; a failure shows a toast.
    Q_INVOKABLE void openExternal(const QString &path);

Q_SIGNALS:
    void locationChanged();
    void profileChanged();
    void sidebarShownChanged();

private:
    // Loads the profile while requests are pending.
    QCoro::Task<void> refreshProfile();
    QCoro::Task<void> purchaseFlow();
    // The import check: a change of any job's id, version, billing method or billed points.
    void onImportsChanged();

    Services m_services;
    bool m_loaded = false;
    QString m_phone = QStringLiteral("—");
    QString m_balance = QStringLiteral("—");
    int m_pending = 0;
    bool m_refreshing = false;
    int m_refreshesRun = 0;
    bool m_sidebarShown = false;
    // Advanced each time the footer stops: a load under way then changes nothing.
    int m_footerGeneration = 0;
    QString m_importSignature;
};

} // namespace vq
