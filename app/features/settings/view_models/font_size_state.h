#pragma once

#include "qml/theme/app_theme.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class AppSettingsProvider;
class Navigator;
class NotificationManager;

// All fifteen text styles of the theme, at a scale of their own: the page draws itself
// with them at the scale on its slider, before anything is saved. The scale applies to the base sizes,
// not on top of the saved scale, so the page shows exactly what the whole application will look
// like once the scale is confirmed.
class PendingTextTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the font size page")
    Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY changed)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY changed)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY changed)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY changed)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY changed)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY changed)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY changed)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY changed)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY changed)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY changed)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY changed)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY changed)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY changed)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY changed)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY changed)

public:
    explicit PendingTextTheme(double fontScale, QObject *parent = nullptr);

    [[nodiscard]] double fontScale() const { return m_fontScale; }
    void setFontScale(double scale);

    // Style `role` at this scale.
    [[nodiscard]] QFont style(TextStyleRole role) const;
    [[nodiscard]] QFont displayLarge() const { return style(TextStyleRole::displayLarge); }
    [[nodiscard]] QFont displayMedium() const { return style(TextStyleRole::displayMedium); }
    [[nodiscard]] QFont displaySmall() const { return style(TextStyleRole::displaySmall); }
    [[nodiscard]] QFont headlineLarge() const { return style(TextStyleRole::headlineLarge); }
    [[nodiscard]] QFont headlineMedium() const { return style(TextStyleRole::headlineMedium); }
    [[nodiscard]] QFont headlineSmall() const { return style(TextStyleRole::headlineSmall); }
    [[nodiscard]] QFont titleLarge() const { return style(TextStyleRole::titleLarge); }
    [[nodiscard]] QFont titleMedium() const { return style(TextStyleRole::titleMedium); }
    [[nodiscard]] QFont titleSmall() const { return style(TextStyleRole::titleSmall); }
    [[nodiscard]] QFont bodyLarge() const { return style(TextStyleRole::bodyLarge); }
    [[nodiscard]] QFont bodyMedium() const { return style(TextStyleRole::bodyMedium); }
    [[nodiscard]] QFont bodySmall() const { return style(TextStyleRole::bodySmall); }
    [[nodiscard]] QFont labelLarge() const { return style(TextStyleRole::labelLarge); }
    [[nodiscard]] QFont labelMedium() const { return style(TextStyleRole::labelMedium); }
    [[nodiscard]] QFont labelSmall() const { return style(TextStyleRole::labelSmall); }

Q_SIGNALS:
    void changed();

private:
    double m_fontScale;
};

// The font size page (/settings/font-size): a pending scale on the slider, read once from the
// setting when the page opens and stored only by Confirm.
class FontSizeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /settings/font-size route")
    Q_PROPERTY(double pendingScale READ pendingScale WRITE setPendingScale NOTIFY pendingScaleChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY pendingScaleChanged)
    // 16 × the pending scale: the sample text and the confirm button.
    Q_PROPERTY(double sampleFontSize READ sampleFontSize NOTIFY pendingScaleChanged)
    Q_PROPERTY(vq::PendingTextTheme *theme READ theme CONSTANT)
    Q_PROPERTY(double minScale READ minScale CONSTANT)
    Q_PROPERTY(double maxScale READ maxScale CONSTANT)
    Q_PROPERTY(double step READ step CONSTANT)

public:
    static constexpr double sampleBaseSize = 16;

    FontSizeState(AppSettingsProvider &settings, Navigator &navigator, NotificationManager &notifications,
                  QObject *parent = nullptr);

    [[nodiscard]] double pendingScale() const { return m_pendingScale; }
    void setPendingScale(double scale);
    // The pending scale with one decimal and "x": "1.2x".
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] double sampleFontSize() const { return sampleBaseSize * m_pendingScale; }
    [[nodiscard]] PendingTextTheme *theme() const { return m_theme; }
    [[nodiscard]] static double minScale();
    [[nodiscard]] static double maxScale();
    [[nodiscard]] static double step() { return 0.1; }

    // "完成": stores the pending scale (snapped to a step), then leaves the page.
    Q_INVOKABLE void confirm();
    // The back arrow: leaves without storing.
    Q_INVOKABLE void back();
    Q_INVOKABLE void dispose() { m_disposed = true; }

    QCoro::Task<void> runConfirm();

Q_SIGNALS:
    void pendingScaleChanged();

private:
    AppSettingsProvider &m_settings;
    Navigator &m_navigator;
    NotificationManager &m_notifications;
    double m_pendingScale;
    PendingTextTheme *m_theme;
    bool m_disposed = false;
    bool m_confirming = false;
};

} // namespace vq
