#include "api_test_rig.h"
#include "suite_main.h"

#include "updates/api/app_update_api.h"
#include "updates/data/app_update_repository.h"

#include "fake_cloud_updates.h"

#include <QJsonArray>
#include <QTest>

// Declared before the test tables use the type: declared after them, it specialises a template
// already instantiated, which the release build rejects.
Q_DECLARE_METATYPE(vq::AppUpdateDecision)

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

struct CheckRig {
    CheckRig()
        : api(*rig.client)
        , repository({ api, rig.appInfo, rig.identity, rig.clock }, false, [this] { return locale; })
    {
    }

    FakeUpdatesCloud &updates() { return rig.cloud.area<FakeUpdatesCloud>(); }
    Result<AppUpdateDecision> check(bool force = false) { return completed(repository.checkForUpdate(force)); }
    qsizetype requestCount() { return rig.cloud.requestsTo("POST", QStringLiteral("/api/app/update/check")).size(); }

    ApiRig rig;
    QString locale = QStringLiteral("en-US");
    AppUpdateApiImpl api;
    AppUpdateRepositoryImpl repository;
};

} // namespace

class TestAppUpdateRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRequestDescribesThisBuild()
    {
        CheckRig check;
        // Signed in: the check still goes without authorization (the fake's route refuses it).
        check.rig.signIn();
        const Result<AppUpdateDecision> result = check.check();
        QVERIFY2(result.isOk(), qPrintable(result.errorText()));
        QCOMPARE(result.value().action, AppUpdateAction::none);
        const RecordedRequest request = check.rig.cloud.requestsTo("POST", QStringLiteral("/api/app/update/check")).value(0);
        QCOMPARE(request.keyOrder(), (QStringList { QStringLiteral("product"), QStringLiteral("platform"), QStringLiteral("channel"),
                                         QStringLiteral("version"), QStringLiteral("build"), QStringLiteral("app_id"),
                                         QStringLiteral("installer_store"), QStringLiteral("locale"), QStringLiteral("install_id_hash") }));
        const QJsonObject body = request.json().toObject();
        QCOMPARE(body.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
        QCOMPARE(body.value(QStringLiteral("channel")).toString(), QStringLiteral("windows_exe"));
        QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.2.3"));
        QCOMPARE(body.value(QStringLiteral("build")).toInteger(), 45);
        // The system's language, not the application's; the anonymous id itself.
        QCOMPARE(body.value(QStringLiteral("locale")).toString(), QStringLiteral("en-US"));
        QCOMPARE(body.value(QStringLiteral("install_id_hash")).toString(), check.rig.identity.getOrCreateAnonymousId());
        QVERIFY(!request.hasHeader("authorization"));
    }

    void theAnswerIsReadLeniently_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<AppUpdateDecision>("expected");

        AppUpdateDecision optional;
        optional.action = AppUpdateAction::optionalUpdate;
        optional.primaryUrl = QStringLiteral("https://x.example/d");
        QTest::newRow("only action and primary page")
            << QJsonValue(QJsonObject { { QStringLiteral("action"), QStringLiteral("optional_update") },
                   { QStringLiteral("urls"), QJsonObject { { QStringLiteral("primary"), QStringLiteral("https://x.example/d") } } } })
            << optional;

        AppUpdateDecision unsupported;
        QTest::newRow("no action") << QJsonValue(QJsonObject {}) << unsupported;
        QTest::newRow("action null") << QJsonValue(QJsonObject { { QStringLiteral("action"), QJsonValue::Null } }) << unsupported;
        QTest::newRow("action in other letter case")
            << QJsonValue(QJsonObject { { QStringLiteral("action"), QStringLiteral("Force_Update") } }) << unsupported;
        AppUpdateDecision configError;
        configError.action = AppUpdateAction::configError;
        QTest::newRow("config error") << QJsonValue(QJsonObject { { QStringLiteral("action"), QStringLiteral("config_error") } }) << configError;

        for (const auto &[tag, ttl, expected] : { std::tuple { "ttl 0", QJsonValue(0), 3600 }, std::tuple { "ttl -5", QJsonValue(-5), 3600 },
                 std::tuple { "ttl null", QJsonValue(QJsonValue::Null), 3600 }, std::tuple { "ttl 1", QJsonValue(1), 1 },
                 std::tuple { "ttl 90.7", QJsonValue(90.7), 90 } }) {
            AppUpdateDecision decision;
            decision.cacheTtlSeconds = expected;
            QTest::newRow(tag) << QJsonValue(QJsonObject { { QStringLiteral("cache_ttl_seconds"), ttl } }) << decision;
        }

        AppUpdateDecision truncated;
        truncated.target = { QStringLiteral("2.0"), 37 };
        truncated.current = { QString(), -3 };
        truncated.sizeBytes = 1000;
        QTest::newRow("reals truncated toward zero")
            << QJsonValue(QJsonObject { { QStringLiteral("target_release"),
                                            QJsonObject { { QStringLiteral("version"), QStringLiteral("2.0") }, { QStringLiteral("build"), 37.9 } } },
                   { QStringLiteral("current"), QJsonObject { { QStringLiteral("build"), -3.7 } } },
                   { QStringLiteral("artifact"), QJsonObject { { QStringLiteral("size_bytes"), 1000.5 } } } })
            << truncated;
        QTest::newRow("urls as a text") << QJsonValue(QJsonObject { { QStringLiteral("urls"), QStringLiteral("https://x.example") } })
                                        << unsupported;
        QTest::newRow("urls as a list")
            << QJsonValue(QJsonObject { { QStringLiteral("urls"), QJsonArray { QStringLiteral("https://x.example") } } }) << unsupported;
        QTest::newRow("message and artifact null")
            << QJsonValue(QJsonObject { { QStringLiteral("message"), QJsonValue::Null }, { QStringLiteral("artifact"), QJsonValue::Null } })
            << unsupported;

        AppUpdateDecision full;
        full.action = AppUpdateAction::forceUpdate;
        full.current = { QStringLiteral("1.2.3"), 45 };
        full.target = { QStringLiteral("1.3.0"), 46 };
        full.primaryUrl = QStringLiteral("https://p.example");
        full.downloadUrl = QStringLiteral("https://d.example/s.exe");
        full.sha256 = QStringLiteral("AB");
        full.sizeBytes = 12;
        full.messageTitle = QStringLiteral("标题");
        full.messageBody = QStringLiteral("正文");
        full.cacheTtlSeconds = 60;
        QTest::newRow("every field")
            << QJsonValue(QJsonObject { { QStringLiteral("action"), QStringLiteral("force_update") },
                   { QStringLiteral("current"), QJsonObject { { QStringLiteral("version"), QStringLiteral("1.2.3") }, { QStringLiteral("build"), 45 } } },
                   { QStringLiteral("target_release"),
                       QJsonObject { { QStringLiteral("version"), QStringLiteral("1.3.0") }, { QStringLiteral("build"), 46 } } },
                   { QStringLiteral("minimum"), QJsonObject { { QStringLiteral("version"), QStringLiteral("1.0") }, { QStringLiteral("build"), 1 } } },
                   { QStringLiteral("urls"),
                       QJsonObject { { QStringLiteral("primary"), QStringLiteral("https://p.example") },
                           { QStringLiteral("download_url"), QStringLiteral("https://d.example/s.exe") },
                           { QStringLiteral("store_url"), QStringLiteral("https://s.example") } } },
                   { QStringLiteral("artifact"), QJsonObject { { QStringLiteral("sha256"), QStringLiteral("AB") }, { QStringLiteral("size_bytes"), 12 } } },
                   { QStringLiteral("message"), QJsonObject { { QStringLiteral("title"), QStringLiteral("标题") }, { QStringLiteral("body"), QStringLiteral("正文") } } },
                   { QStringLiteral("release_notes"), QStringLiteral("notes") }, { QStringLiteral("cache_ttl_seconds"), 60 },
                   { QStringLiteral("schema_version"), 3 }, { QStringLiteral("config_id"), QStringLiteral("c1") } })
            << full;
    }

    void theAnswerIsReadLeniently()
    {
        QFETCH(QJsonValue, data);
        QFETCH(AppUpdateDecision, expected);
        CheckRig check;
        check.updates().setDecisionData(data);
        const Result<AppUpdateDecision> result = check.check();
        QVERIFY2(result.isOk(), qPrintable(result.errorText()));
        QCOMPARE(result.value(), expected);
    }

    void aValueOfTheWrongTypeIsAnError_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("build as a text") << QJsonValue(QJsonObject {
            { QStringLiteral("target_release"), QJsonObject { { QStringLiteral("build"), QStringLiteral("46") } } } });
        QTest::newRow("action as a number") << QJsonValue(QJsonObject { { QStringLiteral("action"), 2 } });
        QTest::newRow("primary as a number") << QJsonValue(QJsonObject { { QStringLiteral("urls"), QJsonObject { { QStringLiteral("primary"), 1 } } } });
        QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined);
    }

    void aValueOfTheWrongTypeIsAnError()
    {
        QFETCH(QJsonValue, data);
        CheckRig check;
        check.updates().setDecisionData(data);
        QVERIFY(check.check().isError());
        // Nothing was cached: the next check asks again.
        check.updates().setDecisionData(FakeUpdatesCloud::noUpdateDecision());
        QVERIFY(check.check().isOk());
        QCOMPARE(check.requestCount(), 2);
    }

    void theDecisionIsCachedForItsTimeToLive()
    {
        CheckRig check;
        QJsonObject data = FakeUpdatesCloud::noUpdateDecision();
        data.insert(QStringLiteral("cache_ttl_seconds"), 120);
        check.updates().setDecisionData(data);
        QVERIFY(check.check().isOk());
        check.rig.clock.advance(119s);
        QVERIFY(check.check().isOk());
        QCOMPARE(check.requestCount(), 1);

        // A forced check asks even while the cache is fresh, and its answer replaces the cache.
        data.insert(QStringLiteral("action"), QStringLiteral("optional_update"));
        check.updates().setDecisionData(data);
        QCOMPARE(check.check(true).value().action, AppUpdateAction::optionalUpdate);
        QCOMPARE(check.requestCount(), 2);

        // A forced check that fails leaves the earlier decision in place.
        check.rig.cloud.script("POST", QStringLiteral("/api/app/update/check"), reply::status(502, "bad gateway", "text/plain"));
        const Result<AppUpdateDecision> failed = check.check(true);
        QCOMPARE(failed.errorAs<ApiError>()->httpStatusCode(), 502);
        QCOMPARE(check.check().value().action, AppUpdateAction::optionalUpdate);
        QCOMPARE(check.requestCount(), 3);

        check.rig.clock.advance(120s);
        QVERIFY(check.check().isOk());
        QCOMPARE(check.requestCount(), 4);
    }

    void failuresComeBackAsErrors()
    {
        CheckRig check;
        check.rig.cloud.script("POST", QStringLiteral("/api/app/update/check"), reply::businessError(500100, QStringLiteral("boom")));
        QCOMPARE(check.check().errorAs<ApiError>()->businessCode(), 500100);

        // A 401 on this unauthenticated call signs nobody out.
        int unauthorized = 0;
        check.rig.client->setOnUnauthorized([&unauthorized] { ++unauthorized; });
        check.rig.cloud.script("POST", QStringLiteral("/api/app/update/check"), reply::status(401));
        QCOMPARE(check.check().errorAs<ApiError>()->httpStatusCode(), 401);
        QCOMPARE(unauthorized, 0);

        // Without the app's information nothing is sent.
        check.rig.appInfo.fail = true;
        QVERIFY(check.check().isError());
        QCOMPARE(check.requestCount(), 2);
    }

    void platformsWithoutTheCheckAnswerWithoutARequest()
    {
        CheckRig check;
        check.rig.appInfo.snapshot.platform = QStringLiteral("ohos");
        const AppUpdateDecision decision = check.check().value();
        QCOMPARE(decision.action, AppUpdateAction::unsupported);
        QCOMPARE(decision.current, (AppVersionRef { QStringLiteral("1.2.3"), 45 }));
        QCOMPARE(check.requestCount(), 0);

        AppUpdateRepositoryImpl store({ check.api, check.rig.appInfo, check.rig.identity, check.rig.clock }, true);
        const AppUpdateDecision managed = completed(store.checkForUpdate(true)).value();
        QCOMPARE(managed.action, AppUpdateAction::none);
        QCOMPARE(managed.target, (AppVersionRef { QStringLiteral("1.2.3"), 45 }));
        QVERIFY(!managed.offersUpdate());
        QCOMPARE(check.requestCount(), 0);
    }

    void onlyUpdatesWithAPageAreOffered_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("offered");
        QTest::newRow("optional with page") << int(AppUpdateAction::optionalUpdate) << QStringLiteral("https://p") << true;
        QTest::newRow("forced with page") << int(AppUpdateAction::forceUpdate) << QStringLiteral("https://p") << true;
        // Without its page not even a forced update is offered: its dialog would have no way on.
        QTest::newRow("forced without page") << int(AppUpdateAction::forceUpdate) << QString() << false;
        QTest::newRow("optional without page") << int(AppUpdateAction::optionalUpdate) << QString() << false;
        QTest::newRow("config error with page") << int(AppUpdateAction::configError) << QStringLiteral("https://p") << false;
        QTest::newRow("none with page") << int(AppUpdateAction::none) << QStringLiteral("https://p") << false;
    }

    void onlyUpdatesWithAPageAreOffered()
    {
        QFETCH(int, action);
        QFETCH(QString, primary);
        QFETCH(bool, offered);
        AppUpdateDecision decision;
        decision.action = AppUpdateAction(action);
        decision.primaryUrl = primary;
        QCOMPARE(decision.offersUpdate(), offered);
    }
};

VQ_TEST_GUILESS_MAIN(TestAppUpdateRepository)
#include "tst_app_update_repository.moc"
