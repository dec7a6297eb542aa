#pragma once

#include <QChar>
#include <QDir>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

enum class WindowsLegacyPreferencesMigrationResult {
    noLegacyPreferences,
    alreadyMigrated,
    migrated,
    failed,
};

// "WindowsLegacyPreferencesMigrationResult.migrated" and so on.
QString toText(WindowsLegacyPreferencesMigrationResult result);

// Moves the preferences file that earlier builds kept under %APPDATA%\com.example\velmotin into the
// application-support folder, once (a marker file remembers it). Runs before anything opens the
// preferences store; never throws, and start-up continues whatever it answers. Every write to the
// target is a rename of a finished temporary file, so an interruption leaves the legacy file or
// the target intact.
class WindowsLegacyPreferencesMigrator
{
public:
    using Environment = QMap<QString, QString>;
    using SupportFolderLookup = std::function<QCoro::Task<QString>()>;

    static constexpr auto markerFileName = ".legacy_windows_preferences_migrated_v1";

    WindowsLegacyPreferencesMigrator(Environment environment, SupportFolderLookup supportFolder, QString storeFileName,
                                     QChar separator = QDir::separator());

    QCoro::Task<WindowsLegacyPreferencesMigrationResult> migrate();
    // The same once the application-support folder is known, without waiting for anything: start-up
    // runs it inside the host's attach call, where no event may be processed.
    WindowsLegacyPreferencesMigrationResult migrateInto(const QString &supportFolder);

    // A path and a name with one separator between them, none added when the path ends with one.
    [[nodiscard]] QString join(const QString &path, const QString &name) const;

private:
    void retireLegacyPreferences(const QString &legacyFile) const;

    Environment m_environment;
    SupportFolderLookup m_supportFolder;
    QString m_storeFileName;
    QChar m_separator;
};

} // namespace vq
