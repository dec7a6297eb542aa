#include "display_settings.h"

#include "qml/accessibility/accessible_actions.h"

#include "storage/app_settings_provider.h"
#include "l10n/localization.h"
#include "qml/theme/app_theme.h"
#include "qml/theme/icon_image_provider.h"
#include "qml/theme/asset_image_provider.h"

#include <QQmlEngine>

namespace vq {

void applyDisplaySettings(QQmlEngine &engine, const QString &languageCode, double fontScale)
{
    Localization::of(engine)->setLanguageCode(languageCode);
    AppTheme::of(engine)->setFontScale(fontScale);
}

void bindDisplaySettings(QQmlEngine &engine, AppSettingsProvider &settings)
{
    Localization *localization = Localization::of(engine);
    AppTheme *theme = AppTheme::of(engine);
    auto apply = [localization, theme, &settings]() {
        localization->setLanguageCode(settings.languageCode());
        theme->setFontScale(settings.fontScale());
    };
    apply();
    QObject::connect(&settings, &AppSettingsProvider::changed, localization, apply);
}

void addAppQmlImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (!engine.imageProvider(QStringLiteral("icon"))) {
        engine.addImageProvider(QStringLiteral("icon"), new IconImageProvider); // the engine owns it
    }
    if (!engine.imageProvider(QStringLiteral("asset"))) {
        engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
    }
    installAccessibleControlActions();
    AppThemeSpec::useThemeFamilies();
}

} // namespace vq
