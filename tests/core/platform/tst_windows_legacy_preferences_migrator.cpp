#include "platform/windows_legacy_preferences_migrator.h"
#include "suite_main.h"

#include "analytics/analytics_identity_service.h"
#include "storage/json_file_preferences_store.h"

#include "await_task.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using R = WindowsLegacyPreferencesMigrationResult;

Q_DECLARE_METATYPE(WindowsLegacyPreferencesMigrationResult)

namespace vq {
// Lets QCOMPARE print the results it compares.
char *toString(WindowsLegacyPreferencesMigrationResult result)
{
    return QTest::toString(vq::toText(result));
}
} // namespace vq

namespace {

const QString kStoreFile = QStringLiteral("shared_preferences.json");

void put(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// A folder layout of one test: %APPDATA% and the application-support folder side by side.
struct Folders {
    QTemporaryDir root;
    QString appData() const { return root.filePath(QStringLiteral("Roaming")); }
    QString support() const { return root.filePath(QStringLiteral("Roaming/com.tesvard/velmotin")); }
    QString legacy() const { return appData() + QStringLiteral("/com.example/velmotin/") + kStoreFile; }
    QString target() const { return support() + QLatin1Char('/') + kStoreFile; }
    QString marker() const { return support() + QStringLiteral("/.legacy_windows_preferences_migrated_v1"); }
    QString backup() const { return legacy() + QStringLiteral(".migrated-v1.bak"); }
    QString temporary() const { return target() + QStringLiteral(".migration.tmp"); }

    WindowsLegacyPreferencesMigrator migrator(const QString &appDataValue) const
    {
        const QString folder = support();
        return WindowsLegacyPreferencesMigrator({{QStringLiteral("APPDATA"), appDataValue}},
                                                [folder]() -> QCoro::Task<QString> { co_return folder; }, kStoreFile,
                                                QLatin1Char('/'));
    }
    R migrate() const { return *vq::test::awaitTask(migrator(appData()).migrate()); }
};

const QByteArray kLegacy = "{\"zeta\":\"1\",\"app_locale\":\"en\",\"TOKEN\":\"t\"}";
const QByteArray kTarget = "{\"app_locale\":\"zh\"}";

} // namespace

class TestWindowsLegacyPreferencesMigrator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderStates_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<R>("result");
        QTest::addColumn<QByteArray>("targetAfter"); // empty: no target
        QTest::addColumn<bool>("markerAfter");
        QTest::addColumn<bool>("infoLogged");

        QTest::newRow("fresh move") << true << false << false << false << R::migrated << kLegacy << true << true;
        QTest::newRow("move removes old backup") << true << false << false << true << R::migrated << kLegacy << true << true;
        QTest::newRow("target wins") << true << true << false << false << R::migrated << kTarget << true << false;
        QTest::newRow("marker present") << true << true << true << false << R::alreadyMigrated << kTarget << true << false;
        QTest::newRow("marker, no target") << true << false << true << false << R::alreadyMigrated << QByteArray() << true << false;
        QTest::newRow("nothing to move") << false << false << false << false << R::noLegacyPreferences << QByteArray() << false << false;
        QTest::newRow("only old backup") << false << true << false << true << R::noLegacyPreferences << kTarget << false << false;
    }

    void folderStates()
    {
        QFETCH(bool, legacy);
        QFETCH(bool, target);
        QFETCH(bool, marker);
        QFETCH(bool, backup);
        QFETCH(R, result);
        QFETCH(QByteArray, targetAfter);
        QFETCH(bool, markerAfter);
        QFETCH(bool, infoLogged);

        Folders f;
        if (legacy) {
            put(f.legacy(), kLegacy);
        }
        if (target) {
            put(f.target(), kTarget);
        }
        if (marker) {
            put(f.marker(), "1");
        }
        if (backup) {
            put(f.backup(), "old");
        }
        vq::test::LogCapture logs;
        QCOMPARE(f.migrate(), result);
        QVERIFY(!QFile::exists(f.legacy()));
        QVERIFY(!QFile::exists(f.backup()));
        QVERIFY(!QFile::exists(f.temporary()));
        QCOMPARE(read(f.target()).value_or(QByteArray()), targetAfter);
        QCOMPARE(QFile::exists(f.marker()), markerAfter);
        if (markerAfter) {
            QCOMPARE(read(f.marker()), std::optional<QByteArray>("1"));
        }
        QCOMPARE(logs.contains(QStringLiteral("Migrated legacy Windows preferences into branded app data.")), infoLogged);
    }

    // The older build's analytics identity comes along: the same anonymous and distinct ids are
    // read from the moved file, so the events before and after the move join up.
    void theAnalyticsIdentityComesAlong()
    {
        Folders f;
        const QString anonymous = QStringLiteral("anon_1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b");
        put(f.legacy(), "{\"ANALYTICS_ANONYMOUS_ID\":\"" + anonymous.toLatin1() + "\",\"ANALYTICS_DISTINCT_ID\":\"u-7\"}");
        QCOMPARE(f.migrate(), R::migrated);
        JsonFilePreferencesStore moved(f.target());
        AnalyticsIdentityService identity(moved);
        QCOMPARE(identity.getOrCreateAnonymousId(), anonymous);
        QCOMPARE(identity.getAnalyticsDistinctId(), std::optional(QStringLiteral("u-7")));
    }

    void unusableContentFailsAndIsRetried_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("array root") << QByteArray("[1,2]");
        QTest::newRow("not JSON") << QByteArray("{\"a\":");
    }

    void unusableContentFailsAndIsRetried()
    {
        QFETCH(QByteArray, content);
        Folders f;
        put(f.legacy(), content);
        vq::test::LogCapture logs;
        QCOMPARE(f.migrate(), R::failed);
        QVERIFY(logs.contains(QStringLiteral("Unable to migrate legacy Windows preferences; startup will continue.")));
        QCOMPARE(read(f.legacy()), std::optional(content));
        QVERIFY(!QFile::exists(f.target()));
        QVERIFY(!QFile::exists(f.marker()));
        // Nothing remembers the failure: the next start tries again and fails the same way.
        QCOMPARE(f.migrate(), R::failed);
    }

    void leftoverTemporaryIsReplaced()
    {
        Folders f;
        put(f.legacy(), kLegacy);
        put(f.temporary(), "{\"torn");
        QCOMPARE(f.migrate(), R::migrated);
        QCOMPARE(read(f.target()), std::optional(kLegacy));
        QVERIFY(!QFile::exists(f.temporary()));
    }

    void blockedTargetFailsAndCleansUp()
    {
        Folders f;
        put(f.legacy(), kLegacy);
        // A file in place of the support folder: nothing can be written into it.
        put(f.support(), "not a folder");
        QCOMPARE(f.migrate(), R::failed);
        QCOMPARE(read(f.legacy()), std::optional(kLegacy));
        QVERIFY(!QFile::exists(f.marker()));
    }

    void noUsableAppData_data()
    {
        QTest::addColumn<QString>("appData");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
    }

    void noUsableAppData()
    {
        QFETCH(QString, appData);
        Folders f;
        QCOMPARE(*vq::test::awaitTask(f.migrator(appData).migrate()), R::noLegacyPreferences);
    }

    void samePathIgnoringCaseTouchesNothing()
    {
        QTemporaryDir root;
        const QString appData = root.filePath(QStringLiteral("AppData"));
        // The support folder is the legacy folder spelled in another case.
        const QString support = appData + QStringLiteral("/COM.EXAMPLE/Velmotin");
        WindowsLegacyPreferencesMigrator migrator({{QStringLiteral("APPDATA"), appData}},
                                                  [support]() -> QCoro::Task<QString> { co_return support; }, kStoreFile,
                                                  QLatin1Char('/'));
        put(appData + QStringLiteral("/com.example/velmotin/") + kStoreFile, kLegacy);
        QCOMPARE(*vq::test::awaitTask(migrator.migrate()), R::noLegacyPreferences);
        QVERIFY(QFile::exists(appData + QStringLiteral("/com.example/velmotin/") + kStoreFile));
        QVERIFY(!QFile::exists(support + QStringLiteral("/.legacy_windows_preferences_migrated_v1")));
    }

    void joinNeverDoublesTheSeparator()
    {
        WindowsLegacyPreferencesMigrator windows({}, {}, kStoreFile, QLatin1Char('\\'));
        QCOMPARE(windows.join(QStringLiteral("C:\\Users\\a\\AppData\\Roaming\\"), QStringLiteral("com.example")),
                 QStringLiteral("C:\\Users\\a\\AppData\\Roaming\\com.example"));
        QCOMPARE(windows.join(QStringLiteral("C:\\Roaming"), QStringLiteral("com.example")), QStringLiteral("C:\\Roaming\\com.example"));
        QCOMPARE(toText(R::alreadyMigrated), QStringLiteral("WindowsLegacyPreferencesMigrationResult.alreadyMigrated"));
    }
};

VQ_TEST_GUILESS_MAIN(TestWindowsLegacyPreferencesMigrator)
#include "tst_windows_legacy_preferences_migrator.moc"
