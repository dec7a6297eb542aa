#include "storage/json_file_preferences_store.h"
#include "suite_main.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vq;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's inode: every replacement (temporary file + rename) gives it a new one.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class TestJsonFilePreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/prefs.json"));
        {
            JsonFilePreferencesStore store(path);
            QVERIFY(store.setString(QStringLiteral("s"), QStringLiteral("中文")));
            QVERIFY(store.setInt(QStringLiteral("i"), 9007199254740991LL));
            QVERIFY(store.setDouble(QStringLiteral("d"), 1.2));
            QVERIFY(store.setBool(QStringLiteral("b"), false));
            QVERIFY(store.setStringList(QStringLiteral("l"), {QStringLiteral("x"), QStringLiteral("y")}));
            QVERIFY(store.remove(QStringLiteral("missing")));
        }
        JsonFilePreferencesStore store(path);
        QCOMPARE(store.getString(QStringLiteral("s")), std::optional(QStringLiteral("中文")));
        QCOMPARE(store.getInt(QStringLiteral("i")), std::optional<qint64>(9007199254740991LL));
        QCOMPARE(store.getDouble(QStringLiteral("d")), std::optional(1.2));
        QCOMPARE(store.getBool(QStringLiteral("b")), std::optional(false));
        QCOMPARE(store.getStringList(QStringLiteral("l")), std::optional(QStringList{QStringLiteral("x"), QStringLiteral("y")}));
        QVERIFY(store.remove(QStringLiteral("s")));
        QVERIFY(!JsonFilePreferencesStore(path).containsKey(QStringLiteral("s")));
    }

    // Whole numbers are read within the doubles' exact integers only, as the file may be edited.
    void integersBeyond2To53ReadAsNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"edge":9007199254740992,"low":-9007199254740992,"beyond":9007199254740993,"huge":1e300,"half":2.5})");
        file.close();
        JsonFilePreferencesStore store(path);
        QCOMPARE(store.getInt(QStringLiteral("edge")), std::optional<qint64>(9007199254740992LL));
        QCOMPARE(store.getInt(QStringLiteral("low")), std::optional<qint64>(-9007199254740992LL));
        QCOMPARE(store.getInt(QStringLiteral("beyond")), std::nullopt);
        QCOMPARE(store.getInt(QStringLiteral("huge")), std::nullopt);
        QCOMPARE(store.getInt(QStringLiteral("half")), std::nullopt);
    }

    // Starts store several settings again with the values they have just read: a value the file
    // already holds leaves the file alone, a different one replaces it.
    void aValueTheFileHoldsIsNotWrittenAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "string";
        QTest::newRow("integer") << "int";
        QTest::newRow("fraction") << "double";
        QTest::newRow("flag") << "bool";
        QTest::newRow("list") << "list";
    }

    void aValueTheFileHoldsIsNotWrittenAgain()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        const QString k = QStringLiteral("k");
        const auto set = [&](JsonFilePreferencesStore &store, int n) {
            if (kind == QLatin1String("string")) {
                return store.setString(k, QString::number(n));
            }
            if (kind == QLatin1String("int")) {
                return store.setInt(k, n);
            }
            if (kind == QLatin1String("double")) {
                return store.setDouble(k, n + 0.5);
            }
            if (kind == QLatin1String("bool")) {
                return store.setBool(k, n % 2 == 1);
            }
            return store.setStringList(k, {QString::number(n)});
        };
        {
            JsonFilePreferencesStore earlierRun(path);
            QVERIFY(set(earlierRun, 1));
        }
        const ino_t written = inodeOf(path);
        QVERIFY(written != 0);

        // The next run reads the file and stores the same value again, then a new one.
        JsonFilePreferencesStore store(path);
        QVERIFY(set(store, 1));
        QCOMPARE(inodeOf(path), written);
        QVERIFY(set(store, 2));
        QVERIFY(inodeOf(path) != written);
    }

    void wrongTypeReadsAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reader");
        QTest::newRow("text read as int") << QByteArray("{\"k\":\"5\"}") << "int";
        QTest::newRow("fraction read as int") << QByteArray("{\"k\":1.5}") << "int";
        QTest::newRow("number read as text") << QByteArray("{\"k\":5}") << "string";
        QTest::newRow("text read as double") << QByteArray("{\"k\":\"1.0\"}") << "double";
        QTest::newRow("number read as bool") << QByteArray("{\"k\":1}") << "bool";
        QTest::newRow("list with a number") << QByteArray("{\"k\":[\"a\",1]}") << "list";
        QTest::newRow("object read as text") << QByteArray("{\"k\":{\"a\":1}}") << "string";
    }

    void wrongTypeReadsAsAbsent()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reader);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        writeFile(path, json);
        JsonFilePreferencesStore store(path);
        const QString k = QStringLiteral("k");
        bool present = true;
        if (reader == QLatin1String("int")) {
            present = store.getInt(k).has_value();
        } else if (reader == QLatin1String("string")) {
            present = store.getString(k).has_value();
        } else if (reader == QLatin1String("double")) {
            present = store.getDouble(k).has_value();
        } else if (reader == QLatin1String("bool")) {
            present = store.getBool(k).has_value();
        } else {
            present = store.getStringList(k).has_value();
        }
        QVERIFY(!present);
        QVERIFY(store.containsKey(k));
    }

    void corruptFileIsKeptAsideNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"app_locale\":\"en\",\"TOK");
        QTest::newRow("array root") << QByteArray("[\"a\"]");
        QTest::newRow("binary") << QByteArray("\x00\xff\x10", 3);
    }

    void corruptFileIsKeptAsideNotOverwritten()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        writeFile(path, content);

        JsonFilePreferencesStore store(path);
        QVERIFY(!store.getString(QStringLiteral("app_locale")));
        QVERIFY(store.setString(QStringLiteral("app_locale"), QStringLiteral("zh")));

        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("prefs.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(dir.filePath(aside.first())), content);
        QCOMPARE(JsonFilePreferencesStore(path).getString(QStringLiteral("app_locale")), std::optional(QStringLiteral("zh")));
    }

    void failedWriteThrowsAndKeepsMemoryAsOnDisk()
    {
        QTemporaryDir dir;
        // The folder of the file is a regular file: nothing can be written there, even as root.
        writeFile(dir.filePath(QStringLiteral("blocker")), "x");
        JsonFilePreferencesStore store(dir.filePath(QStringLiteral("blocker/prefs.json")));
        QVERIFY_THROWS_EXCEPTION(PreferencesStoreException, store.setString(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!store.containsKey(QStringLiteral("k")));
    }

    void writeKilledMidwayLeavesAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/prefs_crash_writer");
        // Kill the writer after a different number of finished writes each round, so the kill
        // lands at different points of a write.
        for (int round = 1; round <= 6; ++round) {
            QProcess process;
            process.start(writer, {path});
            QVERIFY(process.waitForStarted());
            qint64 lastDone = 0;
            while (lastDone < qint64(round) * 3) {
                QVERIFY(process.waitForReadyRead(10000));
                while (process.canReadLine()) {
                    lastDone = process.readLine().trimmed().toLongLong();
                }
            }
            process.kill();
            QVERIFY(process.waitForFinished());

            const QJsonDocument document = QJsonDocument::fromJson(readFile(path));
            QVERIFY2(document.isObject(), "the file must always parse");
            const QJsonObject object = document.object();
            const qint64 n = object.value(QStringLiteral("n")).toInteger();
            const QString blob = object.value(QStringLiteral("blob")).toString();
            QCOMPARE(blob.size(), 200000);
            // Either the state after write n or the one that followed it (the blob of n + 1).
            QVERIFY(n >= lastDone);
            QVERIFY(blob.at(0) == QChar(char16_t(u'0' + n % 10)) || blob.at(0) == QChar(char16_t(u'0' + (n + 1) % 10)));
            QVERIFY(blob.count(blob.at(0)) == blob.size());
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("prefs.json.corrupt-*")}, QDir::Files).size(), 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestJsonFilePreferencesStore)
#include "tst_json_file_preferences_store.moc"
