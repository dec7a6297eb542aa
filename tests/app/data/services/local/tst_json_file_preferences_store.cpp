#include "data/services/local/json_file_preferences_store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vq;

class TestJsonFilePreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        {
            JsonFilePreferencesStore store(path);
            QVERIFY(store.setString(QStringLiteral("a"), QStringLiteral("x")));
        }
        JsonFilePreferencesStore reopened(path);
        QCOMPARE(reopened.getString(QStringLiteral("a")), std::optional(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestJsonFilePreferencesStore)
#include "tst_json_file_preferences_store.moc"
