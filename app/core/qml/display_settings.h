#pragma once

#include <QString>

class QQmlEngine;

namespace vq {

class AppSettingsProvider;

// Applies a language and a font scale to the QML engine's Localization and AppTheme, so every text
// and text style shown by that engine follows them at once.
void applyDisplaySettings(QQmlEngine &engine, const QString &languageCode, double fontScale);

// Keeps the engine's Localization and AppTheme in step with `settings` from now on (the current
// values are applied at once). The link ends when either side is destroyed.
void bindDisplaySettings(QQmlEngine &engine, AppSettingsProvider &settings);

// Makes the application's QML module importable ("import Velmotin.Core" and the others) from every QML file it
// holds, wherever it lies in the module, its icons and pictures loadable ("image://icon/…",
// IconImageProvider; "image://asset/…", AssetImageProvider); its controls act on the actions of screen readers (installAccessibleControlActions);
// its texts draw in the theme's families (AppThemeSpec::useThemeFamilies).
void addAppQmlImportPath(QQmlEngine &engine);

} // namespace vq
