#pragma once

#include "qml/theme/app_theme.h"
#include "utils/guarded.h"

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
class PendingTextTheme : public ScaledTextStyles
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the font size page")

public:
    explicit PendingTextTheme(double fontScale, QObject *parent = nullptr)
        : ScaledTextStyles(fontScale, parent)
    {
    }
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
    GoneMark m_gone{this};
};

} // namespace vq
