#include "app_theme.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace vq {

QString AppThemeSpec::sansFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QString AppThemeSpec::serifFamily()
{
    return QStringLiteral("Noto Serif CJK SC");
}

void AppThemeSpec::useThemeFamilies()
{
    // The screens name the design's families, which the system may not have; a family it lacks
    // would fall back to the system's default font, whose Chinese comes from another face (another
    // collection's Japanese shapes) mapped beside the theme's.
    QFont::insertSubstitution(QStringLiteral("MiSans"), sansFamily());
    QFont::insertSubstitution(QStringLiteral("SourceHanSerifSC"), serifFamily());
    // Texts that name no family draw in the theme's sans too, at the system's size.
    QFont font = QGuiApplication::font();
    if (font.families() != QStringList{sansFamily()}) {
        font.setFamilies({sansFamily()});
        QGuiApplication::setFont(font);
    }
}

TextStyleSpec AppThemeSpec::style(TextStyleRole role)
{
    switch (role) {
    case TextStyleRole::displayLarge:
        return {57, 400, -0.25, true, false};
    case TextStyleRole::displayMedium:
        return {45, 400, 0, true, false};
    case TextStyleRole::displaySmall:
        return {36, 400, 0, true, false};
    case TextStyleRole::headlineLarge:
        return {32, 500, 0, false, false};
    case TextStyleRole::headlineMedium:
        return {28, 500, 0, false, false};
    case TextStyleRole::headlineSmall:
        return {18, 400, 0, false, false};
    case TextStyleRole::titleLarge:
        return {24, 600, 0, false, false};
    case TextStyleRole::titleMedium:
        return {20, 600, 0.15, false, false};
    case TextStyleRole::titleSmall:
        return {18, 600, 0.1, false, false};
    case TextStyleRole::bodyLarge:
        return {18, 500, 0.15, false, false};
    case TextStyleRole::bodyMedium:
        return {16, 500, 0.25, false, false};
    case TextStyleRole::bodySmall:
        return {14, 500, 0.4, false, true};
    case TextStyleRole::labelLarge:
        return {18, 400, 0.1, false, true};
    case TextStyleRole::labelMedium:
        return {14, 500, 0.5, false, true};
    case TextStyleRole::labelSmall:
        return {12, 500, 0.5, false, true};
    }
    return {};
}

TextStyleSpec AppThemeSpec::scaled(TextStyleRole role, double fontScale)
{
    TextStyleSpec textStyle = style(role);
    textStyle.size *= fontScale;
    return textStyle;
}

QFont AppThemeSpec::font(const TextStyleSpec &textStyle)
{
    QFont font(textStyle.serif ? serifFamily() : sansFamily());
    font.setPixelSize(qMax(1, qRound(textStyle.size)));
    font.setWeight(QFont::Weight(textStyle.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, textStyle.letterSpacing);
    return font;
}

ScaledTextStyles::ScaledTextStyles(double fontScale, QObject *parent)
    : QObject(parent)
    , m_fontScale(fontScale)
{
}

void ScaledTextStyles::setFontScale(double scale)
{
    if (qFuzzyCompare(scale, m_fontScale)) {
        return;
    }
    m_fontScale = scale;
    Q_EMIT fontScaleChanged();
}

QFont ScaledTextStyles::textStyle(TextStyleRole role) const
{
    return AppThemeSpec::font(AppThemeSpec::scaled(role, m_fontScale));
}

AppTheme::AppTheme(QObject *parent)
    : ScaledTextStyles(1.0, parent)
{
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    return new AppTheme();
}

AppTheme *AppTheme::of(QQmlEngine &engine)
{
    const int typeId = qmlTypeId("Velmotin.Core", 1, 0, "AppTheme");
    return engine.singletonInstance<AppTheme *>(typeId);
}

QFont AppTheme::fixedFont(double pixelSize, int weight, bool serif) const
{
    return AppThemeSpec::font({pixelSize, weight, 0, serif, false});
}

void AppTheme::setReducedMotion(bool reduced)
{
    if (reduced == m_reducedMotion) {
        return;
    }
    m_reducedMotion = reduced;
    Q_EMIT reducedMotionChanged();
}

QFont AppTheme::serif(QFont font) const
{
    font.setFamily(serifFamily());
    return font;
}

} // namespace vq
