#include "font_size_state.h"

#include "l10n/app_localizations.h"
#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/theme/app_theme.h"
#include "storage/app_settings_provider.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <exception>

namespace vq {

FontSizeState::FontSizeState(AppSettingsProvider &settings, Navigator &navigator, NotificationManager &notifications,
                             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_navigator(navigator)
    , m_notifications(notifications)
    , m_pendingScale(settings.fontScale())
    , m_theme(new PendingTextTheme(m_pendingScale, this))
{
}

double FontSizeState::minScale()
{
    return AppSettingsProvider::minFontScale;
}

double FontSizeState::maxScale()
{
    return AppSettingsProvider::maxFontScale;
}

void FontSizeState::setPendingScale(double scale)
{
    if (m_pendingScale == scale) {
        return;
    }
    m_pendingScale = scale;
    m_theme->setFontScale(scale);
    Q_EMIT pendingScaleChanged();
}

QString FontSizeState::badgeText() const
{
    return QString::number(m_pendingScale, 'f', 1) + QLatin1Char('x');
}

void FontSizeState::back()
{
    if (!m_disposed) {
        m_navigator.pop();
    }
}

void FontSizeState::confirm()
{
    startDetached(runConfirm(), "font size confirm");
}

QCoro::Task<void> FontSizeState::runConfirm()
{
    if (m_disposed || m_confirming) {
        co_return;
    }
    m_confirming = true;
    bool stored = true;
    try {
        co_await guarded(this, m_settings.setFontScale(m_pendingScale));
    } catch (const std::exception &) {
        stored = false;
    }
    if (m_disposed) {
        co_return;
    }
    m_confirming = false;
    if (!stored) {
        // Leaving now would look like a saved size: stay, so the user can try again.
        const bool zh = AppLocalizations::resolve(m_settings.languageCode()).isZh();
        m_notifications.showErrorToast(zh ? QStringLiteral("保存失败，请稍后再试") : QStringLiteral("Could not save. Please try again later."));
        co_return;
    }
    m_navigator.pop();
}

} // namespace vq
