#include "storage/app_settings_provider.h"
#include "suite_main.h"

#include "await_task.h"
#include "in_memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using vq::test::awaitTask;
using vq::test::InMemoryPreferencesStore;

class TestAppSettingsProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartStoresChinese()
    {
        InMemoryPreferencesStore prefs;
        AppSettingsProvider settings(prefs);
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        QVERIFY(awaitTask(settings.initialize()));
        QCOMPARE(settings.languageCode(), QStringLiteral("zh"));
        QCOMPARE(prefs.values.value(QStringLiteral("app_locale")).toString(), QStringLiteral("zh"));
        QVERIFY(!prefs.values.contains(QStringLiteral("app_font_scale")));
        QCOMPARE(settings.fontScale(), 1.0);
        QCOMPARE(changed.count(), 1);
    }

    void storedValuesApply_data()
    {
        QTest::addColumn<QVariant>("storedLocale");
        QTest::addColumn<QVariant>("storedScale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("name");
        QTest::newRow("english") << QVariant(QStringLiteral("en")) << QVariant(1.2) << "en" << "" << 1.2 << "English";
        QTest::newRow("chinese with country") << QVariant(QStringLiteral("zh_CN")) << QVariant() << "zh" << "CN" << 1.0 << "中文";
        QTest::newRow("extra parts ignored") << QVariant(QStringLiteral("en_US_POSIX")) << QVariant() << "en" << "US" << 1.0 << "English";
        QTest::newRow("unknown language") << QVariant(QStringLiteral("fr")) << QVariant() << "fr" << "" << 1.0 << "Unknown";
        QTest::newRow("scale above range") << QVariant(QStringLiteral("zh")) << QVariant(3.0) << "zh" << "" << 1.5 << "中文";
        QTest::newRow("scale below range") << QVariant(QStringLiteral("zh")) << QVariant(0.1) << "zh" << "" << 0.8 << "中文";
        QTest::newRow("scale off the step") << QVariant(QStringLiteral("zh")) << QVariant(1.26) << "zh" << "" << 1.3 << "中文";
        QTest::newRow("scale of wrong type") << QVariant(QStringLiteral("zh")) << QVariant(QStringLiteral("1.3")) << "zh" << "" << 1.0 << "中文";
    }

    void storedValuesApply()
    {
        QFETCH(QVariant, storedLocale);
        QFETCH(QVariant, storedScale);
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(double, scale);
        QFETCH(QString, name);
        InMemoryPreferencesStore prefs;
        prefs.values.insert(QStringLiteral("app_locale"), storedLocale);
        if (storedScale.isValid()) {
            prefs.values.insert(QStringLiteral("app_font_scale"), storedScale);
        }
        AppSettingsProvider settings(prefs);
        QVERIFY(awaitTask(settings.initialize()));
        QCOMPARE(settings.locale().languageCode, language);
        QCOMPARE(settings.locale().countryCode, country);
        QCOMPARE(settings.fontScale(), scale);
        QCOMPARE(settings.getCurrentLocaleName(), name);
        QCOMPARE(prefs.writeCount, 0);
    }

    void fontScaleSnaps_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("written");
        QTest::newRow("above range") << 2.0 << 1.5 << true;
        QTest::newRow("below range") << 0.5 << 0.8 << true;
        QTest::newRow("near current") << 1.04 << 1.0 << false;
        QTest::newRow("half step rounds away") << 1.25 << 1.3 << true;
        QTest::newRow("half step below") << 0.85 << 0.9 << true;
        QTest::newRow("each step") << 0.9 << 0.9 << true;
        QTest::newRow("nearly a step") << 1.3999999 << 1.4 << true;
    }

    void fontScaleSnaps()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        QFETCH(bool, written);
        InMemoryPreferencesStore prefs;
        AppSettingsProvider settings(prefs);
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        QVERIFY(awaitTask(settings.setFontScale(requested)));
        QCOMPARE(settings.fontScale(), stored);
        QCOMPARE(prefs.values.contains(QStringLiteral("app_font_scale")), written);
        QCOMPARE(changed.count(), written ? 1 : 0);
        if (written) {
            // A stored scale is exactly one of the eight steps, as the next load expects.
            QCOMPARE(prefs.values.value(QStringLiteral("app_font_scale")).toDouble(), AppSettingsProvider::normalizeFontScale(stored));
        }
    }

    void sameLocaleWritesNothing()
    {
        InMemoryPreferencesStore prefs;
        AppSettingsProvider settings(prefs);
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        QVERIFY(awaitTask(settings.setLocale({QStringLiteral("zh"), {}})));
        QCOMPARE(prefs.writeCount, 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(awaitTask(settings.setLocale({QStringLiteral("en"), QStringLiteral("GB")})));
        QCOMPARE(prefs.values.value(QStringLiteral("app_locale")).toString(), QStringLiteral("en_GB"));
        QCOMPARE(changed.count(), 1);
    }

    // A write that fails changes nothing, not even in memory: the same choice made again once the
    // store works is stored and announced.
    void failedWriteChangesNothing()
    {
        InMemoryPreferencesStore prefs;
        prefs.failWrites = true;
        AppSettingsProvider settings(prefs);
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        const auto attempt = [&settings] {
            bool threw = false;
            awaitTask([](AppSettingsProvider &s, bool &t) -> QCoro::Task<void> {
                try {
                    co_await s.setFontScale(1.3);
                    co_await s.setLocale({QStringLiteral("en"), {}});
                } catch (const PreferencesStoreException &) {
                    t = true;
                }
            }(settings, threw));
            return threw;
        };
        QVERIFY(attempt());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(settings.fontScale(), 1.0);

        prefs.failWrites = false;
        QVERIFY(!attempt());
        QCOMPARE(prefs.values.value(QStringLiteral("app_font_scale")).toDouble(), 1.3);
        QCOMPARE(prefs.values.value(QStringLiteral("app_locale")).toString(), QStringLiteral("en"));
        QCOMPARE(changed.count(), 2);
    }
};

VQ_TEST_GUILESS_MAIN(TestAppSettingsProvider)
#include "tst_app_settings_provider.moc"
