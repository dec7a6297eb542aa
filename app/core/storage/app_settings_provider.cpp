#include "app_settings_provider.h"

#include "preferences_store.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vq {

const QStringList AppSettingsProvider::supportedLocales{QStringLiteral("en"), QStringLiteral("zh")};

AppLocale AppLocale::fromStored(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('_'));
    return AppLocale{parts.value(0), parts.size() >= 2 ? parts.at(1) : QString()};
}

QString AppLocale::toStored() const
{
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('_') + countryCode;
}

AppSettingsProvider::AppSettingsProvider(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

QString AppSettingsProvider::getCurrentLocaleName() const
{
    if (m_locale.languageCode == QLatin1String("en")) {
        return QStringLiteral("English");
    }
    if (m_locale.languageCode == QLatin1String("zh")) {
        return QStringLiteral("中文");
    }
    return QStringLiteral("Unknown");
}

double AppSettingsProvider::normalizeFontScale(double scale)
{
    const double clamped = std::clamp(scale, minFontScale, maxFontScale);
    return std::round(clamped / 0.1) * 0.1;
}

QCoro::Task<void> AppSettingsProvider::initialize()
{
    const std::optional<QString> stored = m_store.getString(QLatin1String(localeKey));
    if (stored) {
        m_locale = AppLocale::fromStored(*stored);
    } else {
        m_locale = AppLocale{QStringLiteral("zh"), {}};
        m_store.setString(QLatin1String(localeKey), QStringLiteral("zh"));
    }
    // A hand-edited or older value outside the range would scale every text beyond what the
    // screens are laid out for; a value of another type counts as absent.
    const std::optional<double> scale = m_store.getDouble(QLatin1String(fontScaleKey));
    m_fontScale = scale && std::isfinite(*scale) ? normalizeFontScale(*scale) : 1.0;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> AppSettingsProvider::setLocale(AppLocale locale)
{
    if (locale == m_locale) {
        co_return;
    }
    // Stored first: a write that throws leaves the setting as it was, so a retry is not taken for
    // a value already saved.
    m_store.setString(QLatin1String(localeKey), locale.toStored());
    m_locale = locale;
    Q_EMIT changed();
}

QCoro::Task<void> AppSettingsProvider::setFontScale(double scale)
{
    const double next = normalizeFontScale(scale);
    if (next == m_fontScale) {
        co_return;
    }
    m_store.setDouble(QLatin1String(fontScaleKey), next);
    m_fontScale = next;
    Q_EMIT changed();
}

} // namespace vq
