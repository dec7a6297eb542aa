#pragma once

#include "setting_view_model.h"
#include "settings_links.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class AppSettingsProvider;
class AppUpdatePrompter;
class Navigator;
class NotificationManager;
class PaywallPresenter;
class UrlLauncher;
class WebPageOpener;

// What the Settings screen does with its rows and dialogs: buying points, the language, the font
// size, the web pages, redemption, the update check, contact and sign-out. The view asks; this
// runs the flow and shows its messages, in the language of the moment, only while the screen is
// there (dispose() when it goes).
class SettingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /settings route")
    Q_PROPERTY(vq::SettingViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QString languageName READ languageName NOTIFY displaySettingsChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY displaySettingsChanged)
    Q_PROPERTY(QString fontScaleText READ fontScaleText NOTIFY displaySettingsChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY displaySettingsChanged)
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)

public:
    struct Services {
        Navigator &navigator;
        PaywallPresenter &paywall;
        AppSettingsProvider &settings;
        NotificationManager &notifications;
        WebPageOpener &webPages;
        UrlLauncher &urlLauncher;
        AppUpdatePrompter &updatePrompter;
        SettingsLinks links;
    };

    // The services must outlive the state; the view model is its child.
    SettingScreenState(SettingViewModel *viewModel, Services services, QObject *parent = nullptr);
    ~SettingScreenState() override;

    [[nodiscard]] SettingViewModel *viewModel() const { return m_viewModel; }
    // "English", "中文", or "Unknown".
    [[nodiscard]] QString languageName() const;
    [[nodiscard]] QString languageCode() const;
    // "1.2x"
    [[nodiscard]] QString fontScaleText() const;
    // The language dialog's items, in order: {code, name, current}.
    [[nodiscard]] QVariantList languages() const;
    [[nodiscard]] QString contactEmail() const { return m_services.links.contactEmail; }

    // "立即充值": the paywall, then the account block reloads whatever the outcome.
    Q_INVOKABLE void buyNow();
    Q_INVOKABLE void openAccountSecurity();
    Q_INVOKABLE void openFontSize();
    // A language of the dialog (the current one included).
    Q_INVOKABLE void chooseLanguage(const QString &languageCode);
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void openAccountDeletion();
    // The redemption dialog's "完成": false (the dialog stays) for a code that is empty once
    // trimmed; otherwise the redemption starts and the dialog may close.
    Q_INVOKABLE bool redeem(const QString &code);
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void contact();
    // The sign-out confirmation answered yes.
    Q_INVOKABLE void logout();

    // The screen has gone: nothing is shown or opened afterwards.
    Q_INVOKABLE void dispose();
    [[nodiscard]] bool disposed() const { return m_disposed; }

Q_SIGNALS:
    void displaySettingsChanged();

private:
    QCoro::Task<void> runBuyNow();
    QCoro::Task<void> runCheckForUpdate();
    void redeemSettled(const Result<PromotionCode> &result);
    void logoutChanged();
    void openPage(const QString &title, const QUrl &url);
    [[nodiscard]] QString text(const char *zh, const char *en) const;

    QPointer<SettingViewModel> m_viewModel;
    Services m_services;
    bool m_disposed = false;
};

} // namespace vq
