#include "api_test_rig.h"
#include "suite_main.h"

#include "analytics/app_analytics_service.h"

#include "fake_cloud_analytics.h"
#include "log_capture.h"
#include "refusing_port.h"

#include <QJsonArray>
#include <QTest>
#include <QUuid>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kWebsite = QStringLiteral("3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10");

// The analytics service wired to a fresh collector.
struct AnalyticsRig {
    AnalyticsRig()
        : identity(preferences)
    {
        network.setProxy(QNetworkProxy::NoProxy);
        collector().setExpectedWebsite(kWebsite);
        service = std::make_unique<UmamiAppAnalyticsService>(
            identity, context, deviceInfo, appInfo, config(cloud.url(QStringLiteral("/api/share"))), network, clock);
    }

    static UmamiAnalyticsConfig config(const QString &endpoint)
    {
        UmamiAnalyticsConfig config;
        config.endpoint = QUrl(endpoint);
        config.website = kWebsite;
        config.hostname = QStringLiteral("api.vasterquill.example");
        return config;
    }

    FakeAnalyticsCollector &collector() { return cloud.area<FakeAnalyticsCollector>(); }

    // The data of the one event the collector received.
    QJsonObject onlyEvent()
    {
        if (collector().events().size() != 1) {
            return {};
        }
        return collector().events().first();
    }

    FakeCloud cloud;
    QNetworkAccessManager network;
    FakeClock clock;
    FakeAppInfoProvider appInfo;
    ControlledDeviceInfoProvider deviceInfo;
    InMemoryPreferencesStore preferences;
    AnalyticsIdentityService identity;
    AnalyticsContextProvider context;
    std::unique_ptr<UmamiAppAnalyticsService> service;
};

const QRegularExpression kAnonymousId(QStringLiteral("^anon_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

} // namespace

Q_DECLARE_METATYPE(vq::AnalyticsProperties)

class TestAnalytics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The anonymous id is created once, kept across runs and replaced at logout.
    void anonymousIdLivesAcrossRuns()
    {
        InMemoryPreferencesStore store;
        QString first;
        {
            AnalyticsIdentityService identity(store);
            first = identity.getOrCreateAnonymousId();
            QVERIFY(kAnonymousId.match(first).hasMatch());
            QCOMPARE(identity.getOrCreateAnonymousId(), first);
        }
        AnalyticsIdentityService nextRun(store);
        QCOMPARE(nextRun.getOrCreateAnonymousId(), first);
        nextRun.setAnalyticsDistinctId(QStringLiteral("  u-42 "));
        QCOMPARE(nextRun.getAnalyticsDistinctId(), std::optional(QStringLiteral("u-42")));
        nextRun.setAnalyticsDistinctId(QStringLiteral("   "));
        QCOMPARE(AnalyticsIdentityService(store).getAnalyticsDistinctId(), std::optional(QStringLiteral("u-42")));

        nextRun.resetForLogout();
        QCOMPARE(nextRun.getAnalyticsDistinctId(), std::nullopt);
        const QString rotated = nextRun.getOrCreateAnonymousId();
        QVERIFY(rotated != first);
        QVERIFY(kAnonymousId.match(rotated).hasMatch());
        QCOMPARE(AnalyticsIdentityService(store).getOrCreateAnonymousId(), rotated);
        QVERIFY(!store.containsKey(QStringLiteral("ANALYTICS_DISTINCT_ID")));
    }

    // Storage failures are logged as warnings and never reach the caller; an id always comes back.
    void storageFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("reads fail") << "reads"
                                    << QStringList { QStringLiteral("Failed to read analytics anonymous id"),
                                           QStringLiteral("Failed to read analytics distinct id") };
        QTest::newRow("writes fail") << "writes"
                                     << QStringList { QStringLiteral("Failed to read analytics anonymous id"),
                                            QStringLiteral("Failed to persist analytics distinct id"),
                                            QStringLiteral("Failed to clear analytics distinct id"),
                                            QStringLiteral("Failed to persist rotated analytics anonymous id") };
        QTest::newRow("writes refused") << "refused"
                                        << QStringList { QStringLiteral("Failed to read analytics anonymous id"),
                                               QStringLiteral("Failed to persist analytics distinct id"),
                                               QStringLiteral("Failed to clear analytics distinct id"),
                                               QStringLiteral("Failed to persist rotated analytics anonymous id") };
    }
    void storageFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, warnings);
        InMemoryPreferencesStore store;
        store.failReads = failure == QLatin1String("reads");
        store.failWrites = failure == QLatin1String("writes");
        store.refuseWrites = failure == QLatin1String("refused");
        LogCapture logs;
        AnalyticsIdentityService identity(store);
        const QString id = identity.getOrCreateAnonymousId();
        QVERIFY(kAnonymousId.match(id).hasMatch());
        QCOMPARE(identity.getOrCreateAnonymousId(), id);
        if (failure == QLatin1String("reads")) {
            QCOMPARE(identity.getAnalyticsDistinctId(), std::nullopt);
        } else {
            identity.setAnalyticsDistinctId(QStringLiteral("u-1"));
            QCOMPARE(identity.getAnalyticsDistinctId(), std::optional(QStringLiteral("u-1")));
            identity.resetForLogout();
            QVERIFY(identity.getOrCreateAnonymousId() != id);
        }
        const auto lines = logs.linesOf(QStringLiteral("vq.AnalyticsIdentityService"));
        QCOMPARE(lines.size(), warnings.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].type, QtWarningMsg);
            QVERIFY2(lines[i].message.startsWith(warnings[i]), qPrintable(lines[i].message));
        }
    }

    void screenForRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::newRow("landing") << "/landing"
                                 << "landing";
        QTest::newRow("login") << "/login"
                               << "sign_in";
        QTest::newRow("home") << "/"
                              << "home";
        QTest::newRow("copilot") << "/copilot"
                                 << "copilot_home";
        QTest::newRow("interview") << "/copilot/interview/session"
                                   << "interview_session";
        QTest::newRow("written test setup") << "/copilot/written-test/settings"
                                            << "written_test_setup";
        QTest::newRow("resume editor") << "/resumes/editor/project"
                                       << "resume_editor";
        QTest::newRow("resume editor root is no screen") << "/resumes/editor"
                                                         << "";
        QTest::newRow("font size") << "/settings/font-size"
                                   << "font_size_settings";
        QTest::newRow("knowledge purchase") << "/knowledge-base/purchase"
                                            << "knowledge_base_purchase";
        QTest::newRow("onboarding") << "/onboarding"
                                    << "onboarding";
        QTest::newRow("jd analysis") << "/jd-analysis"
                                     << "jd_analysis";
        QTest::newRow("written test session") << "/copilot/written-test/session"
                                              << "written_test_session";
        QTest::newRow("resume list") << "/resumes"
                                     << "resume_list";
        QTest::newRow("resume import") << "/resumes/upload"
                                       << "resume_import";
        QTest::newRow("knowledge base") << "/knowledge-base"
                                        << "knowledge_base";
        QTest::newRow("settings") << "/settings"
                                  << "settings";
        QTest::newRow("resume editor, custom section") << "/resumes/editor/custom-section-existing"
                                                       << "resume_editor";
        QTest::newRow("unmapped") << "/mock-interview"
                                  << "";
        QTest::newRow("account security is unmapped") << "/settings/account-security"
                                                      << "";
        QTest::newRow("job description picker is unmapped") << "/copilot/interview/jd-picker"
                                                            << "";
        QTest::newRow("relay is unmapped") << "/copilot/pc-relay"
                                           << "";
        QTest::newRow("live mock interview is unmapped") << "/mock-interview/live"
                                                         << "";
        QTest::newRow("code entry is unmapped") << "/login/code"
                                                << "";
    }
    void screenForRoute()
    {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        QCOMPARE(AnalyticsContextProvider::screenForRoute(path).value_or(QString()), screen);
    }

    // The screen changes only to a mapped, different screen; a change clears the section.
    void screenChanges()
    {
        AnalyticsContextProvider context;
        QCOMPARE(context.updateRoute(QStringLiteral("/resumes")), std::optional(QStringLiteral("resume_list")));
        context.setInteractionContext(QStringLiteral("resume_import"));
        QCOMPARE(context.updateRoute(QStringLiteral("/resumes")), std::nullopt);
        QCOMPARE(context.screenSection(), std::optional(QStringLiteral("resume_import")));
        QCOMPARE(context.updateRoute(QStringLiteral("/mock-interview")), std::nullopt);
        QCOMPARE(context.screen(), std::optional(QStringLiteral("resume_list")));
        QCOMPARE(context.updateRoute(QStringLiteral("/resumes/editor/project")), std::optional(QStringLiteral("resume_editor")));
        QCOMPARE(context.screenSection(), std::nullopt);

        context.setInteractionContext(QStringLiteral("x"));
        QCOMPARE(context.enterScreen(QStringLiteral("resume_editor")), std::optional(QStringLiteral("resume_editor")));
        QCOMPARE(context.screenSection(), std::optional(QStringLiteral("x")));
        QCOMPARE(context.enterScreen(QStringLiteral("paywall")), std::optional(QStringLiteral("resume_editor")));
        QCOMPARE(context.screenSection(), std::nullopt);

        context.setInteractionContext(QString());
        QCOMPARE(context.requestHeaders(), (HeaderList { { "X-Analytics-Trigger-Source", "app" }, { "X-Analytics-Screen", "paywall" } }));
    }

    void sanitiser_data()
    {
        QTest::addColumn<AnalyticsProperties>("properties");
        // The keys in the order sent, with their values.
        QTest::addColumn<QByteArray>("sent");

        const QString longText(256, QLatin1Char('a'));
        QTest::newRow("personal keys dropped, others kept")
            << AnalyticsProperties { { QStringLiteral("question_count"), 3 }, { QStringLiteral("userPhone"), QStringLiteral("138") },
                   { QStringLiteral("  file_name "), QStringLiteral("cv.pdf") }, { QStringLiteral("Email"), QStringLiteral("a@b") },
                   { QStringLiteral("pay_url"), QStringLiteral("https://x") }, { QStringLiteral("captchaTicket"), QStringLiteral("t") },
                   { QStringLiteral("SourceId"), QStringLiteral("s") }, { QStringLiteral("stack_trace"), QStringLiteral("s") },
                   { QStringLiteral("previous_screen"), QStringLiteral("home") },
                   { QStringLiteral("analytics_distinct_id"), QStringLiteral("u-1") } }
            << QByteArray("{\"previous_screen\":\"home\",\"analytics_distinct_id\":\"u-1\"}");
        // Each of the twenty fragments alone drops its key; the key beside it stays.
        QTest::newRow("drops a key holding phone") << AnalyticsProperties { { QStringLiteral("phone_number"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding email") << AnalyticsProperties { { QStringLiteral("email_domain"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding token") << AnalyticsProperties { { QStringLiteral("refresh_token"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding jwt") << AnalyticsProperties { { QStringLiteral("jwt_claims"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding captcha") << AnalyticsProperties { { QStringLiteral("captcha_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding ticket") << AnalyticsProperties { { QStringLiteral("ticket_id"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding randstr") << AnalyticsProperties { { QStringLiteral("randstr_len"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding receipt") << AnalyticsProperties { { QStringLiteral("receipt_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding transaction") << AnalyticsProperties { { QStringLiteral("transaction_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding sourceid") << AnalyticsProperties { { QStringLiteral("campaign_sourceid"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding source_id") << AnalyticsProperties { { QStringLiteral("campaign_source_id"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding url") << AnalyticsProperties { { QStringLiteral("share_url"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding file") << AnalyticsProperties { { QStringLiteral("file_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding path") << AnalyticsProperties { { QStringLiteral("route_path"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding prompt") << AnalyticsProperties { { QStringLiteral("prompt_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding answer") << AnalyticsProperties { { QStringLiteral("answer_length"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding question") << AnalyticsProperties { { QStringLiteral("question_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding transcript") << AnalyticsProperties { { QStringLiteral("transcript_length"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding stack") << AnalyticsProperties { { QStringLiteral("stack_depth"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("drops a key holding exception") << AnalyticsProperties { { QStringLiteral("exception_kind"), QStringLiteral("x") }, { QStringLiteral("kept"), 1 } }
                                       << QByteArray("{\"kept\":1}");
        QTest::newRow("value kinds") << AnalyticsProperties { { QStringLiteral("flag"), true }, { QStringLiteral("count"), 7 },
            { QStringLiteral("big"), qint64(9007199254740993LL) }, { QStringLiteral("ratio"), 0.5 },
            { QStringLiteral("list"), QVariantList { 1, 2 } }, { QStringLiteral("map"), QVariantMap { { QStringLiteral("a"), 1 } } },
            { QStringLiteral("none"), QVariant() }, { QStringLiteral("nan"), std::nan("") }, { QStringLiteral("date"), QDate(2026, 1, 1) } }
                                     << QByteArray("{\"flag\":true,\"count\":7,\"big\":9007199254740993,\"ratio\":0.5}");
        QTest::newRow("text lengths") << AnalyticsProperties { { QStringLiteral("max"), longText },
            { QStringLiteral("over"), longText + QLatin1Char('a') }, { QStringLiteral("padded"), QStringLiteral("  x  ") },
            { QStringLiteral("blank"), QStringLiteral("   ") }, { QStringLiteral("empty"), QString() } }
                                      << "{\"max\":\"" + longText.toLatin1() + "\",\"padded\":\"x\"}";
        // A later value replaces an earlier one where the key first stood.
        QTest::newRow("keys trimmed, later wins in place, empty key dropped") << AnalyticsProperties {
            { QStringLiteral("mode"), QStringLiteral("a") }, { QStringLiteral("z"), 1 }, { QStringLiteral(" mode "), QStringLiteral("b") },
            { QStringLiteral("  "), QStringLiteral("c") }, { QStringLiteral("mode"), QVariantList {} }
        } << QByteArray("{\"mode\":\"b\",\"z\":1}");
    }
    void sanitiser()
    {
        QFETCH(AnalyticsProperties, properties);
        QFETCH(QByteArray, sent);
        QCOMPARE(sanitizeAnalyticsProperties(properties).toJson(), sent);
    }

    // The collector receives the event format, with the common properties before the caller's.
    void eventFormat()
    {
        AnalyticsRig rig;
        rig.context.updateRoute(QStringLiteral("/resumes"));
        rig.context.setInteractionContext(QStringLiteral("resume_import"));
        const auto accepted = awaitTask(rig.service->trackInterviewAction(QStringLiteral("start"), QStringLiteral("desktop"),
            { { QStringLiteral("edge"), true }, { QStringLiteral("event_origin"), QStringLiteral("web") } }, QStringLiteral("ok")));
        QCOMPARE(accepted, std::optional(true));
        const QJsonObject payload = rig.onlyEvent();
        const QString anonymousId = rig.identity.getOrCreateAnonymousId();
        QCOMPARE(payload.value(QStringLiteral("website")).toString(), kWebsite);
        QCOMPARE(payload.value(QStringLiteral("hostname")).toString(), QStringLiteral("api.vasterquill.example"));
        QCOMPARE(payload.value(QStringLiteral("url")).toString(), QStringLiteral("/app/resume_list"));
        QCOMPARE(payload.value(QStringLiteral("name")).toString(), QStringLiteral("interview_action"));
        QCOMPARE(payload.value(QStringLiteral("id")).toString(), anonymousId);
        const QJsonObject expected {
            { QStringLiteral("schema_version"), QStringLiteral("app_v1") },
            { QStringLiteral("event_name"), QStringLiteral("interview_action") },
            { QStringLiteral("event_origin"), QStringLiteral("web") },
            { QStringLiteral("anonymous_id"), anonymousId },
            { QStringLiteral("auth_state"), QStringLiteral("anonymous") },
            { QStringLiteral("screen"), QStringLiteral("resume_list") },
            { QStringLiteral("screen_section"), QStringLiteral("resume_import") },
            { QStringLiteral("app_version"), QStringLiteral("1.2.3") },
            { QStringLiteral("build_number"), QStringLiteral("45") },
            { QStringLiteral("app_platform"), QStringLiteral("windows") },
            { QStringLiteral("os_name"), QStringLiteral("windows") },
            { QStringLiteral("action"), QStringLiteral("start") },
            { QStringLiteral("interview_mode"), QStringLiteral("desktop") },
            { QStringLiteral("result"), QStringLiteral("ok") },
            { QStringLiteral("edge"), true },
        };
        QCOMPARE(payload.value(QStringLiteral("data")).toObject(), expected);
        const RecordedRequest &sent = rig.cloud.requests().first();
        // As written, not as QJsonObject sorts them: the caller's event_origin stays in place.
        QCOMPARE(sent.keyOrder(), (QStringList { "type", "payload" }));
        QCOMPARE(sent.keyOrder(QStringLiteral("payload")), (QStringList { "website", "hostname", "url", "name", "id", "data" }));
        QCOMPARE(sent.keyOrder(QStringLiteral("payload.data")),
            (QStringList { "schema_version", "event_name", "event_origin", "anonymous_id", "auth_state", "screen", "screen_section",
                "app_version", "build_number", "app_platform", "os_name", "action", "interview_mode", "result", "edge" }));
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QVERIFY(!sent.hasHeader("authorization"));
    }

    // Identity and screen: a signed-in user's events carry the distinct id; after a logout they
    // are anonymous again under a new id; a caller's screen decides the URL.
    void identityAndScreen()
    {
        AnalyticsRig rig;
        rig.appInfo.fail = true;
        rig.identity.setAnalyticsDistinctId(QStringLiteral("u-42"));
        QCOMPARE(awaitTask(rig.service->trackPurchaseAction(QStringLiteral("pay"), QStringLiteral("wechat"), QStringLiteral("p1"))),
            std::optional(true));
        QJsonObject payload = rig.collector().events().last();
        QCOMPARE(payload.value(QStringLiteral("id")).toString(), QStringLiteral("u-42"));
        QCOMPARE(payload.value(QStringLiteral("url")).toString(), QStringLiteral("/app/checkout"));
        QJsonObject data = payload.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("auth_state")).toString(), QStringLiteral("authenticated"));
        QCOMPARE(data.value(QStringLiteral("analytics_distinct_id")).toString(), QStringLiteral("u-42"));
        QCOMPARE(data.value(QStringLiteral("payment_method")).toString(), QStringLiteral("wechat"));
        QCOMPARE(data.value(QStringLiteral("plan_id")).toString(), QStringLiteral("p1"));
        QVERIFY(!data.contains(QStringLiteral("app_version")));
        QVERIFY(!data.contains(QStringLiteral("os_name")));

        const QString before = rig.identity.getOrCreateAnonymousId();
        rig.identity.resetForLogout();
        QCOMPARE(awaitTask(rig.service->track(QStringLiteral("home_action"), { { QStringLiteral("action"), QStringLiteral("open") } })),
            std::optional(true));
        payload = rig.collector().events().last();
        data = payload.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("auth_state")).toString(), QStringLiteral("anonymous"));
        QVERIFY(!data.contains(QStringLiteral("analytics_distinct_id")));
        QVERIFY(data.value(QStringLiteral("anonymous_id")).toString() != before);
        QCOMPARE(payload.value(QStringLiteral("id")).toString(), data.value(QStringLiteral("anonymous_id")).toString());
        QCOMPARE(data.value(QStringLiteral("screen")).toString(), QStringLiteral("unknown"));
        QCOMPARE(payload.value(QStringLiteral("url")).toString(), QStringLiteral("/app/unknown"));

        QCOMPARE(awaitTask(rig.service->trackAuthAction(QStringLiteral("code_sent"), QStringLiteral("ok"))), std::optional(true));
        data = rig.collector().events().last().value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("screen")).toString(), QStringLiteral("sign_in"));
        QCOMPARE(data.value(QStringLiteral("screen_ui_component")).toString(), QStringLiteral("sign_in_form"));
        QCOMPARE(data.value(QStringLiteral("auth_method")).toString(), QStringLiteral("sms"));

        QCOMPARE(awaitTask(rig.service->trackScreenViewed(QStringLiteral("paywall"), QStringLiteral("home"))), std::optional(true));
        payload = rig.collector().events().last();
        QCOMPARE(payload.value(QStringLiteral("url")).toString(), QStringLiteral("/app/paywall"));
        QCOMPARE(
            payload.value(QStringLiteral("data")).toObject().value(QStringLiteral("previous_screen")).toString(), QStringLiteral("home"));
    }

    // A collector that never answers does not hold up the caller: track returns at once, and after
    // 3 s the event counts as failed with one fine-level line.
    void slowCollectorNeverDelaysTheCaller()
    {
        AnalyticsRig rig;
        rig.cloud.script("POST", QStringLiteral("/api/share"), reply::hang());
        LogCapture logs;
        auto task = rig.service->track(QStringLiteral("home_action"), { { QStringLiteral("action"), QStringLiteral("open") } });
        QVERIFY(!task.isReady());
        QTRY_COMPARE(rig.cloud.unanswered().size(), 1);
        // The limit is a timer of the service's clock: still pending 1 ms before its end.
        const int timers = rig.clock.activeTimerCount();
        QVERIFY(timers > 0);
        rig.clock.advance(2'999ms);
        QCOMPARE(rig.clock.activeTimerCount(), timers);
        rig.clock.advance(1ms);
        QCOMPARE(rig.clock.activeTimerCount(), timers - 1);
        QCOMPARE(awaitTask(std::move(task)), std::optional(false));
        const auto lines = logs.linesOf(QStringLiteral("vq.UmamiAppAnalyticsService"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().type, QtDebugMsg);
        QVERIFY(lines.first().message.startsWith(QStringLiteral("App analytics event failed: home_action")));
        // The late answer is dropped: the connection is gone.
        QTRY_VERIFY(rig.cloud.unanswered().isEmpty());
    }

    // Only a 2xx answer is success; every failure is one fine-level line, never an error.
    void collectorAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("204") << "204" << true;
        QTest::newRow("302") << "302" << false;
        QTest::newRow("500") << "500" << false;
        QTest::newRow("dropped connection") << "drop" << false;
        QTest::newRow("nothing listening") << "closed" << false;
    }
    void collectorAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        AnalyticsRig rig;
        if (answer == QLatin1String("drop")) {
            rig.cloud.script("POST", QStringLiteral("/api/share"), reply::drop());
        } else if (answer != QLatin1String("closed")) {
            rig.cloud.script("POST", QStringLiteral("/api/share"), reply::status(answer.toInt(), ""));
        }
        const RefusingPort refusing;
        if (answer == QLatin1String("closed")) {
            QVERIFY(refusing.isValid());
            const QString endpoint = refusing.origin() + QStringLiteral("/api/share");
            rig.service = std::make_unique<UmamiAppAnalyticsService>(
                rig.identity, rig.context, rig.deviceInfo, rig.appInfo, AnalyticsRig::config(endpoint), rig.network, rig.clock);
        }
        LogCapture logs;
        const auto outcome = awaitTask(rig.service->track(QStringLiteral("home_action")));
        QVERIFY(outcome);
        QCOMPARE(*outcome, accepted);
        // Nothing is retried.
        QCOMPARE(rig.cloud.requests().size(), answer == QLatin1String("closed") ? 0 : 1);
        const auto lines = logs.linesOf(QStringLiteral("vq.UmamiAppAnalyticsService"));
        QCOMPARE(lines.size(), accepted ? 0 : 1);
        for (const auto &line : lines) {
            QCOMPARE(line.type, QtDebugMsg);
        }
    }

    // The analytics request headers of every API call.
    void requestHeaders()
    {
        InMemoryPreferencesStore store;
        AnalyticsIdentityService identity(store);
        AnalyticsContextProvider context;
        context.enterScreen(QStringLiteral("home"));
        context.setInteractionContext(QStringLiteral("home_balance"));
        const HeaderList headers = awaitTask(makeAnalyticsHeadersProvider(identity, context)()).value_or(HeaderList {});
        QCOMPARE(headers,
            (HeaderList { { "X-Analytics-Anonymous-Id", identity.getOrCreateAnonymousId().toUtf8() },
                { "X-Analytics-Trigger-Source", "app" }, { "X-Analytics-Screen", "home" },
                { "X-Analytics-Screen-Section", "home_balance" } }));
    }

    void buildSettings()
    {
        const UmamiAnalyticsConfig config = UmamiAnalyticsConfig::fromSettings();
        QVERIFY(config.enabled);
        QVERIFY(config.endpoint.path().endsWith(QStringLiteral("/api/share")));
        QVERIFY(!QUuid::fromString(config.website).isNull());
        QCOMPARE(config.hostname, ApiOrigin::fromBuildConfig().host());
        QCOMPARE(config.urlBase, QStringLiteral("/app"));
    }
};

VQ_TEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
