#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

class QJSEngine;
class QQmlEngine;

namespace vq {

// The fifteen text styles of the theme, the ones the font scale multiplies.
enum class TextStyleRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
inline constexpr int textStyleCount = 15;

struct TextStyleSpec {
    double size = 0;      // logical pixels at font scale 1.0
    int weight = 400;     // 100-900
    double letterSpacing = 0;
    bool serif = false;
    bool secondaryColor = false; // the secondary text colour instead of ink
};

// The application's one light theme: palette, fonts and text styles.
class AppThemeSpec
{
public:
    static constexpr QRgb ink = 0xFF17120E;
    static constexpr QRgb white = 0xFFFFFFFF;
    static constexpr QRgb secondary = 0xFFD97757;
    static constexpr QRgb accent = 0xFFB0512E;
    static constexpr QRgb error = 0xFFDC2626;
    static constexpr QRgb pageBackground = 0xFFFAF8F5;
    static constexpr QRgb border = 0xFFECE7E1;
    static constexpr QRgb strongBorder = 0xFFE0D9D1;
    static constexpr QRgb secondaryText = 0xFF46403A;
    static constexpr QRgb mutedText = 0xFF736C64;

    static QString sansFamily();
    static QString serifFamily();
    // Makes the theme's families those of every text: the design's family names and texts that
    // name none. Once there is a QGuiApplication, before the first text is laid out.
    static void useThemeFamilies();

    // The base style (font scale 1.0).
    static TextStyleSpec style(TextStyleRole role);
    // The style with its size multiplied by `fontScale`; everything else unchanged.
    static TextStyleSpec scaled(TextStyleRole role, double fontScale);
    static QFont font(const TextStyleSpec &textStyle);
};

// The fifteen text styles as fonts at a font scale of their own (the base sizes times the scale),
// for QML: the theme's, and any preview of another scale.
class ScaledTextStyles : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double fontScale READ fontScale NOTIFY fontScaleChanged)

    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY fontScaleChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY fontScaleChanged)

public:
    explicit ScaledTextStyles(double fontScale = 1.0, QObject *parent = nullptr);

    [[nodiscard]] double fontScale() const { return m_fontScale; }
    void setFontScale(double scale);

    // Style `role` at this scale.
    [[nodiscard]] QFont textStyle(TextStyleRole role) const;
    [[nodiscard]] QFont displayLarge() const { return textStyle(TextStyleRole::displayLarge); }
    [[nodiscard]] QFont displayMedium() const { return textStyle(TextStyleRole::displayMedium); }
    [[nodiscard]] QFont displaySmall() const { return textStyle(TextStyleRole::displaySmall); }
    [[nodiscard]] QFont headlineLarge() const { return textStyle(TextStyleRole::headlineLarge); }
    [[nodiscard]] QFont headlineMedium() const { return textStyle(TextStyleRole::headlineMedium); }
    [[nodiscard]] QFont headlineSmall() const { return textStyle(TextStyleRole::headlineSmall); }
    [[nodiscard]] QFont titleLarge() const { return textStyle(TextStyleRole::titleLarge); }
    [[nodiscard]] QFont titleMedium() const { return textStyle(TextStyleRole::titleMedium); }
    [[nodiscard]] QFont titleSmall() const { return textStyle(TextStyleRole::titleSmall); }
    [[nodiscard]] QFont bodyLarge() const { return textStyle(TextStyleRole::bodyLarge); }
    [[nodiscard]] QFont bodyMedium() const { return textStyle(TextStyleRole::bodyMedium); }
    [[nodiscard]] QFont bodySmall() const { return textStyle(TextStyleRole::bodySmall); }
    [[nodiscard]] QFont labelLarge() const { return textStyle(TextStyleRole::labelLarge); }
    [[nodiscard]] QFont labelMedium() const { return textStyle(TextStyleRole::labelMedium); }
    [[nodiscard]] QFont labelSmall() const { return textStyle(TextStyleRole::labelSmall); }

Q_SIGNALS:
    void fontScaleChanged();

private:
    double m_fontScale;
};

// The theme as QML sees it, one per QML engine: colours, the scaled text styles as fonts, and
// fixed-size fonts for the few views whose sizes do not follow the font scale. The root view keeps
// the font scale in step with the setting.
class AppTheme : public ScaledTextStyles
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor strongBorder READ strongBorder CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QString sansFamily READ sansFamily CONSTANT)
    Q_PROPERTY(QString serifFamily READ serifFamily CONSTANT)
    // Whether views jump to their end state instead of animating (scrolls to a topic, disclosures).
    // Off by default: Qt 6.4 has no query of the platform's preference; tests turn it on.
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)

public:
    explicit AppTheme(QObject *parent = nullptr);

    static AppTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The instance of `engine` (created on first use).
    static AppTheme *of(QQmlEngine &engine);

    static QColor ink() { return QColor::fromRgba(AppThemeSpec::ink); }
    static QColor white() { return QColor::fromRgba(AppThemeSpec::white); }
    static QColor secondary() { return QColor::fromRgba(AppThemeSpec::secondary); }
    static QColor accent() { return QColor::fromRgba(AppThemeSpec::accent); }
    static QColor error() { return QColor::fromRgba(AppThemeSpec::error); }
    static QColor pageBackground() { return QColor::fromRgba(AppThemeSpec::pageBackground); }
    static QColor border() { return QColor::fromRgba(AppThemeSpec::border); }
    static QColor strongBorder() { return QColor::fromRgba(AppThemeSpec::strongBorder); }
    static QColor secondaryText() { return QColor::fromRgba(AppThemeSpec::secondaryText); }
    static QColor mutedText() { return QColor::fromRgba(AppThemeSpec::mutedText); }
    static QString sansFamily() { return AppThemeSpec::sansFamily(); }
    static QString serifFamily() { return AppThemeSpec::serifFamily(); }

    // A font of a fixed size that ignores the font scale (e.g. the top notification card).
    Q_INVOKABLE QFont fixedFont(double pixelSize, int weight = 400, bool serif = false) const;
    // The same font in the serif family (headlines and figures of the landing page).
    Q_INVOKABLE QFont serif(QFont font) const;

    [[nodiscard]] bool reducedMotion() const { return m_reducedMotion; }
    void setReducedMotion(bool reduced);

Q_SIGNALS:
    void reducedMotionChanged();

private:
    bool m_reducedMotion = false;
};

} // namespace vq
