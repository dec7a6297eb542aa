#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class PreferencesStore;

// A language code with an optional country code; stored as "zh" or "zh_CN".
struct AppLocale {
    QString languageCode;
    QString countryCode;

    // Splits at every "_": language first, country second, anything further ignored.
    static AppLocale fromStored(const QString &text);
    [[nodiscard]] QString toStored() const;
    friend bool operator==(const AppLocale &, const AppLocale &) = default;
};

// The language of the texts and the font scale, for the whole application. Starts as Chinese at
// 1.0 so that the first frame never waits for storage; initialize() then applies what is stored.
class AppSettingsProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)

public:
    static constexpr auto localeKey = "app_locale";
    static constexpr auto fontScaleKey = "app_font_scale";
    static constexpr double minFontScale = 0.8;
    static constexpr double maxFontScale = 1.5;

    // The order in which the language dialog lists them.
    static const QStringList supportedLocales;

    explicit AppSettingsProvider(PreferencesStore &store, QObject *parent = nullptr);

    [[nodiscard]] const AppLocale &locale() const { return m_locale; }
    [[nodiscard]] QString languageCode() const { return m_locale.languageCode; }
    [[nodiscard]] double fontScale() const { return m_fontScale; }
    [[nodiscard]] QString getCurrentLocaleName() const;

    // Clamped to 0.8–1.5 and snapped to a step of 0.1 (halves away from zero).
    static double normalizeFontScale(double scale);

    // Store failures propagate to the caller; listeners are then not notified.
    QCoro::Task<void> initialize();
    QCoro::Task<void> setLocale(AppLocale locale);
    QCoro::Task<void> setFontScale(double scale);

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_store;
    AppLocale m_locale{QStringLiteral("zh"), {}};
    double m_fontScale = 1.0;
};

} // namespace vq
