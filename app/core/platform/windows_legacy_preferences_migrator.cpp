#include "windows_legacy_preferences_migrator.h"

#include "utils/exceptions.h"
#include "windows_logging.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

Q_LOGGING_CATEGORY(lcWindowsLegacyPreferencesMigrator, "vq.WindowsLegacyPreferencesMigrator", QtInfoMsg)

namespace vq {

namespace {

class MigrationException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override { return QStringLiteral("FileSystemException: ") + message(); }
};

bool samePath(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

void deleteQuietly(const QString &path)
{
    if (QFile::exists(path)) {
        QFile::remove(path);
    }
}

void deleteOrThrow(const QString &path)
{
    if (QFile::exists(path) && !QFile::remove(path)) {
        throw MigrationException(QStringLiteral("cannot delete ") + path);
    }
}

void writeFlushed(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size() || !file.flush()) {
        throw MigrationException(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
    file.close();
}

// The legacy content must be one JSON object with text keys; its bytes are then kept as they are,
// so the keys stay in their order and the values unchanged.
QByteArray readPreferences(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw MigrationException(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
    }
    QByteArray bytes = file.readAll();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw FormatException(QStringLiteral("Legacy preferences are not JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        throw FormatException(QStringLiteral("Legacy preferences root is not a JSON object"));
    }
    return bytes;
}

} // namespace

QString toText(WindowsLegacyPreferencesMigrationResult result)
{
    static const char *const names[] = {"noLegacyPreferences", "alreadyMigrated", "migrated", "failed"};
    return QStringLiteral("WindowsLegacyPreferencesMigrationResult.") + QLatin1String(names[int(result)]);
}

WindowsLegacyPreferencesMigrator::WindowsLegacyPreferencesMigrator(Environment environment, SupportFolderLookup supportFolder,
                                                                   QString storeFileName, QChar separator)
    : m_environment(std::move(environment))
    , m_supportFolder(std::move(supportFolder))
    , m_storeFileName(std::move(storeFileName))
    , m_separator(separator)
{
}

QString WindowsLegacyPreferencesMigrator::join(const QString &path, const QString &name) const
{
    return path.endsWith(m_separator) ? path + name : path + m_separator + name;
}

void WindowsLegacyPreferencesMigrator::retireLegacyPreferences(const QString &legacyFile) const
{
    deleteOrThrow(legacyFile + QStringLiteral(".migrated-v1.bak"));
    deleteOrThrow(legacyFile);
}

QCoro::Task<WindowsLegacyPreferencesMigrationResult> WindowsLegacyPreferencesMigrator::migrate()
{
    using R = WindowsLegacyPreferencesMigrationResult;
    if (m_environment.value(QStringLiteral("APPDATA")).trimmed().isEmpty()) {
        co_return R::noLegacyPreferences;
    }
    QString supportFolder;
    try {
        // no object to guard: the migrator is its caller's, held until the migration it awaits ends
        supportFolder = co_await m_supportFolder();
    } catch (const std::exception &) {
        qCWarning(lcWindowsLegacyPreferencesMigrator).noquote()
            << "Unable to migrate legacy Windows preferences; startup will continue." << exceptionText(std::current_exception());
        co_return R::failed;
    }
    co_return migrateInto(supportFolder);
}

WindowsLegacyPreferencesMigrationResult WindowsLegacyPreferencesMigrator::migrateInto(const QString &supportFolder)
{
    using R = WindowsLegacyPreferencesMigrationResult;
    QString pendingTemporary;
    R result = R::failed;
    try {
        const QString appData = m_environment.value(QStringLiteral("APPDATA"));
        if (appData.trimmed().isEmpty()) {
            return R::noLegacyPreferences;
        }
        const QString legacyFile = join(join(join(appData, QStringLiteral("com.example")), QStringLiteral("velmotin")), m_storeFileName);
        const QString targetFile = join(supportFolder, m_storeFileName);
        const QString markerFile = join(supportFolder, QLatin1String(markerFileName));

        if (samePath(legacyFile, targetFile)) {
            result = R::noLegacyPreferences;
        } else if (QFile::exists(markerFile)) {
            retireLegacyPreferences(legacyFile);
            result = R::alreadyMigrated;
        } else if (!QFile::exists(legacyFile)) {
            retireLegacyPreferences(legacyFile);
            result = R::noLegacyPreferences;
        } else if (QFile::exists(targetFile)) {
            retireLegacyPreferences(legacyFile);
            writeFlushed(markerFile, "1");
            result = R::migrated;
        } else {
            const QByteArray content = readPreferences(legacyFile);
            if (!QDir().mkpath(supportFolder)) {
                throw MigrationException(QStringLiteral("cannot create ") + supportFolder);
            }
            const QString temporary = targetFile + QStringLiteral(".migration.tmp");
            deleteQuietly(temporary);
            pendingTemporary = temporary;
            writeFlushed(temporary, content);
            if (!QFile::rename(temporary, targetFile)) {
                throw MigrationException(QStringLiteral("cannot move the migrated preferences into place"));
            }
            pendingTemporary.clear();
            retireLegacyPreferences(legacyFile);
            writeFlushed(markerFile, "1");
            qCInfo(lcWindowsLegacyPreferencesMigrator) << "Migrated legacy Windows preferences into branded app data.";
            result = R::migrated;
        }
    } catch (const std::exception &) {
        qCWarning(lcWindowsLegacyPreferencesMigrator).noquote()
            << "Unable to migrate legacy Windows preferences; startup will continue." << exceptionText(std::current_exception());
        result = R::failed;
    }
    if (!pendingTemporary.isEmpty()) {
        deleteQuietly(pendingTemporary);
    }
    return result;
}

} // namespace vq
