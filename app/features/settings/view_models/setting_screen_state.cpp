#include "setting_screen_state.h"

#include "purchase/view_models/paywall_presenter.h"
#include "updates/prompts/app_update_prompter.h"

#include "api/api_errors.h"
#include "l10n/app_localizations.h"
#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "qml/web/web_pages.h"
#include "storage/app_settings_provider.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#include <memory>

namespace vq {

namespace {

// The redemption failures the server names: a wrong or expired code, a code already used.
constexpr qint64 codeWrongOrExpired = 401001;
constexpr qint64 codeAlreadyUsedFirst = 406001;
constexpr qint64 codeAlreadyUsedLast = 406003;
constexpr int redeemCardSeconds = 5;

QString languageNameOf(const QString &code)
{
    if (code == QLatin1String("en")) {
        return QStringLiteral("English");
    }
    if (code == QLatin1String("zh")) {
        return QStringLiteral("中文");
    }
    return QStringLiteral("Unknown");
}

} // namespace

SettingScreenState::SettingScreenState(SettingViewModel *viewModel, Services services, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_services(std::move(services))
{
    viewModel->setParent(this);
    connect(&m_services.settings, &AppSettingsProvider::changed, this, &SettingScreenState::displaySettingsChanged);
    // From the start: a sign-out that fails says so, whoever started it.
    connect(&viewModel->logout(), &Command::changed, this, &SettingScreenState::logoutChanged);
}

SettingScreenState::~SettingScreenState()
{
    markGone(this);
}

QString SettingScreenState::text(const char *zh, const char *en) const
{
    return AppLocalizations::resolve(m_services.settings.languageCode()).pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

QString SettingScreenState::languageName() const
{
    return m_services.settings.getCurrentLocaleName();
}

QString SettingScreenState::languageCode() const
{
    return m_services.settings.languageCode();
}

QString SettingScreenState::fontScaleText() const
{
    return QString::number(m_services.settings.fontScale(), 'f', 1) + QLatin1Char('x');
}

QVariantList SettingScreenState::languages() const
{
    QVariantList items;
    for (const QString &code : AppSettingsProvider::supportedLocales) {
        items.append(QVariantMap{{QStringLiteral("code"), code},
                                 {QStringLiteral("name"), languageNameOf(code)},
                                 {QStringLiteral("current"), code == m_services.settings.languageCode()}});
    }
    return items;
}

void SettingScreenState::dispose()
{
    m_disposed = true;
}

void SettingScreenState::buyNow()
{
    if (!m_disposed) {
        startDetached(runBuyNow(), "settings buy points");
    }
}

QCoro::Task<void> SettingScreenState::runBuyNow()
{
    (void)co_await guarded(this, m_services.paywall.showPaywall(m_services.navigator, QStringLiteral("settings")));
    if (m_disposed || !m_viewModel) {
        co_return;
    }
    // Bought or not, the balance is read again.
    co_return co_await m_viewModel->load().execute();
}

void SettingScreenState::openAccountSecurity()
{
    if (!m_disposed) {
        m_services.navigator.push(QStringLiteral("/settings/account-security"));
    }
}

void SettingScreenState::openFontSize()
{
    if (!m_disposed) {
        m_services.navigator.push(QStringLiteral("/settings/font-size"));
    }
}

void SettingScreenState::chooseLanguage(const QString &languageCode)
{
    if (m_disposed || !AppSettingsProvider::supportedLocales.contains(languageCode)) {
        return;
    }
    // Stored and announced only when it changes; the whole application redraws then.
    startDetached(m_services.settings.setLocale(AppLocale{languageCode, {}}), "settings language");
}

void SettingScreenState::openPage(const QString &title, const QUrl &url)
{
    if (!m_disposed) {
        startDetached(m_services.webPages.openWebPage(m_services.navigator, title, url), "settings web page");
    }
}

void SettingScreenState::openTerms()
{
    openPage(text("使用条款", "Terms of use"), productWebPage(QStringLiteral("/agreement")));
}

void SettingScreenState::openPrivacy()
{
    openPage(text("隐私政策", "Privacy policy"), productWebPage(QStringLiteral("/agreement_privacy")));
}

void SettingScreenState::openAccountDeletion()
{
    openPage(text("注销账号", "Delete account"), m_services.links.accountDeletionForm);
}

bool SettingScreenState::redeem(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || m_disposed || !m_viewModel) {
        return false;
    }
    auto &command = m_viewModel->redeemCode();
    // One-shot: the first finished result (of this run, or of one already running) settles it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&command, &Command::changed, this, [this, &command, connection] {
        if (command.running() || !command.result()) {
            return;
        }
        disconnect(*connection);
        if (!m_disposed) {
            redeemSettled(*command.result());
        }
    });
    startDetached(command.execute(trimmed), "settings redeem");
    return true;
}

void SettingScreenState::redeemSettled(const Result<PromotionCode> &result)
{
    if (result.isOk()) {
        const std::optional<qint64> points = promotionCodePoints(result.value());
        // A benefit this build does not know is still a success, but names no number.
        const QString message = points ? text("兑换成功，您获得了 ", "Redeem success, you get ") + QString::number(*points)
                                             + text(" 点数", " points")
                                       : text("兑换成功", "Redeem success");
        TopNotification::Options options;
        options.tone = NotificationTone::success;
        m_services.notifications.showTopSnackBar(redeemCardSeconds, message, text("兑换码", "Redeem Code"), options);
        if (m_viewModel) {
            startDetached(m_viewModel->fetchUserProfile().execute(), "settings profile after redeem");
        }
        return;
    }
    if (const auto apiError = result.errorAs<ApiError>()) {
        const qint64 code = apiError->businessCode();
        if (code == codeWrongOrExpired) {
            m_services.notifications.showErrorToast(text("兑换失败，请确认您的兑换码是否正确，是否已过期",
                                                         "Redeem failed, please confirm your code is correct and not expired"));
        } else if (code >= codeAlreadyUsedFirst && code <= codeAlreadyUsedLast) {
            m_services.notifications.showErrorToast(
                text("兑换失败，请确认您的兑换码是否已使用", "Redemption failed, please check if your code has been used"));
        } else if (code == 0 && apiError->httpStatusCode() == 401) {
            // The expired login has told the user already and signs out.
        } else {
            m_services.notifications.showErrorToast(text("兑换失败，请稍后再试", "Redeem failed, please try again later"));
        }
        return;
    }
    m_services.notifications.showErrorToast(text("出错了，请稍后再试。", "An error occurred, please try again later."));
}

void SettingScreenState::checkForUpdate()
{
    if (!m_disposed) {
        startDetached(runCheckForUpdate(), "settings update check");
    }
}

QCoro::Task<void> SettingScreenState::runCheckForUpdate()
{
    if (!m_viewModel) {
        co_return;
    }
    auto &command = m_viewModel->checkAppUpdate();
    if (command.running()) {
        co_return;
    }
    co_await guarded({this, m_viewModel.data()}, command.execute());
    if (m_disposed) {
        co_return;
    }
    if (!command.result() || command.result()->isError()) {
        m_services.notifications.showErrorToast(text("检查更新失败", "Failed to check update"));
        co_return;
    }
    const AppUpdateDecision decision = command.result()->value();
    if (!decision.offersUpdate()) {
        m_services.notifications.showInfoToast(text("已经是最新版本了", "Already latest version"));
        co_return;
    }
    co_return co_await m_services.updatePrompter.showAppUpdateDialog(m_services.navigator, decision);
}

void SettingScreenState::contact()
{
    if (m_disposed) {
        return;
    }
    if (m_services.settings.languageCode() == QLatin1String("zh")) {
        bool opened = false;
        try {
            opened = m_services.urlLauncher.openUrl(m_services.links.customerService);
        } catch (const std::exception &) {
            opened = false;
        }
        if (!opened) {
            m_services.notifications.showErrorToast(text("出错了，请稍后再试。", "An error occurred, please try again later."));
        }
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(m_services.links.contactEmail);
    }
    m_services.notifications.showInfoToast(text("已复制到剪贴板", "Copied to clipboard"));
}

void SettingScreenState::logout()
{
    if (!m_disposed && m_viewModel) {
        startDetached(m_viewModel->logout().execute(), "settings logout");
    }
}

void SettingScreenState::logoutChanged()
{
    if (m_disposed || !m_viewModel) {
        return;
    }
    auto &command = m_viewModel->logout();
    if (command.error()) {
        command.clearResult();
        m_services.notifications.showErrorToast(text("退出登录失败", "Error while logging out"));
    }
}

} // namespace vq
