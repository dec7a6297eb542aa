#include "app_start.h"
#include "qml_modules.h"
#include "storage/app_settings_provider.h"
#include "storage/json_file_preferences_store.h"
#include "app_router.h"
#include "suite_main.h"
#include "updates/updater/desktop_auto_updater.h"
#include "updates/updater/windows_app_updater.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;

namespace {

// One start of the application in an offscreen window, against the fake cloud, with its own
// application-support folder and token storage.
struct Start {
    QTemporaryDir folder;
    test::FakeCloud cloud;
    std::shared_ptr<test::InMemorySecureTokenStore> tokens = std::make_shared<test::InMemorySecureTokenStore>();
    QQuickView view;
    AppRoot *root = nullptr;

    void storePreferences(const QByteArray &json) const
    {
        QFile file(folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    bool run() { return test::startApplication(view, test::environmentOver(cloud, folder.path(), tokens), root); }

    QString storedLocale() const
    {
        return JsonFilePreferencesStore(folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)))
            .getString(QStringLiteral("app_locale"))
            .value_or(QString());
    }
};

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    void signedOutFirstStartShowsLandingInChinese()
    {
        Start start;
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        // After the first frame the language is stored.
        QTRY_COMPARE(start.storedLocale(), QStringLiteral("zh"));
        QCOMPARE(start.root->registry().get<AppSettingsProvider>().languageCode(), QStringLiteral("zh"));
    }

    void storedEnglishAppliesAfterTheFirstFrame()
    {
        Start start;
        start.storePreferences("{\"app_locale\":\"en\",\"app_font_scale\":1.2}");
        QVERIFY(start.run());
        auto &settings = start.root->registry().get<AppSettingsProvider>();
        QTRY_COMPARE(settings.languageCode(), QStringLiteral("en"));
        QCOMPARE(settings.fontScale(), 1.2);
        QCOMPARE(start.storedLocale(), QStringLiteral("en"));
    }

    // Start-up runs inside the host's attach call: it must process no event (a nested event loop
    // there lets the host's timers and channel messages in before the application exists).
    void startProcessesNoEvent()
    {
        Start start;
        bool delivered = false;
        QObject context;
        QMetaObject::invokeMethod(&context, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        QVERIFY(start.run());
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered);
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
    }

    void storedTokenOpensHome()
    {
        Start start;
        start.tokens->stored = QStringLiteral("tok-home-1");
        QVERIFY(start.run());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/"));
    }

    // The updaters exist before the first view, idle: start-up itself checks nothing.
    void theUpdatersExistBeforeTheFirstViewAndCheckNothing()
    {
        Start start;
        QVERIFY(start.run());
        QVERIFY(start.root->registry().isCreated<DesktopAutoUpdater>());
        QVERIFY(start.root->registry().isCreated<WindowsAppUpdater>());
        QTRY_COMPARE(start.root->router()->location(), QStringLiteral("/landing"));
        QCOMPARE(start.root->registry().get<WindowsAppUpdater>().state(), WindowsUpdateState());
        QCOMPARE(start.root->registry().get<DesktopAutoUpdater>().state(), DesktopUpdateState());
        QVERIFY(start.cloud.requestsTo("POST", QStringLiteral("/api/app/update/check")).isEmpty());
    }
};

VQ_TEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
